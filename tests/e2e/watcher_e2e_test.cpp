// The watcher with its real backends against the simulated game on a private Xvfb: the main
// window runs in this process (offscreen), the game is a separate process found through X.
#include <gtest/gtest.h>

#include "fake_key_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <memory>

#include "eventually.h"
#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/os/platform.h"
#include "link/process_memory.h"
#include "shell/main_window.h"
#include "sim_process.h"
#include "xvfb_server.h"

namespace {

using test_support::SimProcess;
using test_support::XvfbServer;

// Runs the event loop until `done` holds or the limit passes; true when it held.
bool RunUntil(const std::function<bool()>& done,
              std::chrono::milliseconds limit = test_support::kShowLimit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class WatcherE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    xvfb = std::make_unique<XvfbServer>();
    // The window list connects to the display named here; the editor's own window stays on
    // Qt's offscreen platform.
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    memoryBackend = CreatePlatformMemory();
    windowList = CreatePlatformWindowList();
    memory = std::make_unique<ProcessMemory>(*memoryBackend);
    hotkeys = std::make_unique<HotkeyTable>(keys);
    window = std::make_unique<MainWindow>(game, *memory, *windowList, *hotkeys);
  }
  void TearDown() override {
    window.reset();
    windowList.reset();
    unsetenv("DISPLAY");
  }
  QString status() const { return window->statusLabel()->text(); }
  bool refreshesRunAt(int period) {
    return window->characterRefresh().period() == period &&
           window->partyRefresh().period() == period &&
           window->battleRefresh().period() == period && window->miscRefresh().period() == period;
  }

  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<MemoryBackend> memoryBackend;
  std::unique_ptr<WindowListBackend> windowList;
  std::unique_ptr<ProcessMemory> memory;
  GameLink game;
  FakeKeySource keys;  // no key is ever down
  std::unique_ptr<HotkeyTable> hotkeys;
  std::unique_ptr<MainWindow> window;
};

TEST_F(WatcherE2E, WaitsThenAttachesWhenTheGameStartsAndLetsGoWhenItEnds) {
  EXPECT_EQ(status(), kStatusDesignText);
  ASSERT_TRUE(RunUntil([&] { return status() == kStatusWaiting; }));
  EXPECT_EQ(game.gamePid, 0);
  EXPECT_TRUE(refreshesRunAt(0));

  auto sim = std::make_unique<SimProcess>(std::vector<std::string>{}, xvfb->display());
  // Within a watcher period or two.
  ASSERT_TRUE(RunUntil([&] { return status() == kStatusAttached; }));
  EXPECT_EQ(game.gamePid, sim->pid());
  EXPECT_TRUE(refreshesRunAt(1000));
  EXPECT_EQ(memory->ReadRegionText(game.gamePid, kVersionTextAddress), "V1.04");

  sim.reset();  // the game exits
  ASSERT_TRUE(RunUntil([&] { return status() == kStatusWaiting; }));
  EXPECT_EQ(game.gamePid, 0);
  EXPECT_TRUE(refreshesRunAt(0));
}

TEST_F(WatcherE2E, AnotherVersionIsSeenButNotAttached) {
  SimProcess sim({"--version", "V1.04a"}, xvfb->display());
  ASSERT_TRUE(RunUntil([&] { return status() == kStatusUnsupported; }));
  EXPECT_EQ(game.gamePid, 0);
  EXPECT_EQ(window->partyRefresh().period(), 1000);  // left as it was
  EXPECT_EQ(window->characterRefresh().period(), 0);
}

TEST_F(WatcherE2E, WindowsThatAreNotTheGamesAreNotFound) {
  for (const char* option : {"--hidden", "--wrong-class", "--no-window"}) {
    SCOPED_TRACE(option);
    SimProcess sim({option}, xvfb->display());
    window->watchGame();
    EXPECT_EQ(status(), kStatusWaiting);
    EXPECT_EQ(game.gamePid, 0);
  }
  SimProcess sim({"--two-windows"}, xvfb->display());
  window->watchGame();
  EXPECT_EQ(status(), kStatusAttached);
  EXPECT_EQ(game.gamePid, sim.pid());
}

}  // namespace
