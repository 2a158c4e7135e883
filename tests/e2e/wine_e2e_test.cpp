// The editor against the simulated game built for Windows and run under Wine, as a player on
// Linux runs the real game: the game's window is Wine's (its X class is the .exe's name, its title
// the game's), its process is a Wine process, and its memory sits at the game's addresses. The
// test starts Wine in a prefix of its own on its own Xvfb, works the editor through its
// accessibility tree and reads the game with its own reader on the pid the window names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "child_process.h"
#include "editor_ui.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "wine_prefix.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::kGameTitle;
using test_support::kAttachedStatus;
using test_support::ChildProcess;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SpawnRequest;
using test_support::WinePrefix;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

constexpr char kBasics[] = "人物基本属性";
// Member 1's record and the fields the test reads.
constexpr std::uint32_t kMemberOne = 0xC04618;
constexpr std::uint32_t kLevel = kMemberOne + 0x000;
constexpr std::uint32_t kJingMaximum = kMemberOne + 0x004;
constexpr std::uint32_t kAttack = kMemberOne + 0x010;
constexpr std::uint32_t kJingCurrent = kMemberOne + 0x154;

// Wine's 64-bit loader: on the path, or where Debian puts it.
std::optional<std::string> WineLoader() {
  if (test_support::ProgramOnPath("wine64")) return std::string("wine64");
  if (access("/usr/lib/wine/wine64", X_OK) == 0) return std::string("/usr/lib/wine/wine64");
  return std::nullopt;
}

class WineE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
    if (!WineLoader()) GTEST_SKIP() << "Wine (wine64) is not installed";
    if (std::string(WINE_SIM_PATH).empty() || !std::filesystem::exists(WINE_SIM_PATH)) {
      GTEST_SKIP() << "the Windows simulated game is not built (no mingw-w64 cross compiler)";
    }
    if (const auto reason = WinePrefix::Unavailable()) GTEST_SKIP() << *reason;
    xvfb = std::make_unique<XvfbServer>();
    prefix = std::make_unique<WinePrefix>();
  }

  // Starts the game under Wine and waits for its window; the window's pid is the Wine process
  // that holds the game's memory.
  long StartGame() {
    SpawnRequest request;
    request.argv = {*WineLoader(), WINE_SIM_PATH, "--running"};
    request.set_env = {"WINEPREFIX=" + prefix->path(), "WINEDEBUG=-all",
                       "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY=" + xvfb->display()};
    const auto started = std::chrono::steady_clock::now();
    game.emplace(request);
    const long pid = XDisplayProbe(xvfb->display()).PidOfWindowTitled(kGameTitle, 300s);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    std::printf("the game's window came up under Wine after %.1f s\n", seconds.count());
    return pid;
  }

  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<WinePrefix> prefix;  // the test's own, removed with its wineserver
  std::optional<ChildProcess> game;
};

TEST_F(WineE2E, TheEditorAttachesEditsAndLocksTheGameUnderWine) {
  const long pid = StartGame();
  ASSERT_GT(pid, 0) << "no game window under Wine";
  const ForeignMemory memory(static_cast<pid_t>(pid));
  ASSERT_EQ(memory.ReadInt32(kLevel).has_value(), true) << "cannot read the Wine process";

  EditorUi editor(xvfb->display());
  EXPECT_TRUE(editor.Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor.Dump();

  // Member 1 is the one shown first: its level as the game holds it.
  const std::string level = std::to_string(memory.ReadInt32(kLevel).value_or(-1));
  EXPECT_TRUE(Eventually(
      [&] {
        const auto box = editor.Find({"等级", "text", kBasics}, 0ms);
        return box && box->text == level;
      },
      test_support::kLandLimit))
      << "level box; the game holds " << level;

  // An edit lands in the Wine process's memory.
  const bool written = Eventually(
      [&] {
        editor.TypeInto({"武", "text", kBasics}, "4321");
        return Eventually([&] { return memory.ReadInt32(kAttack) == 4321; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "attack reads " << memory.ReadInt32(kAttack).value_or(-1);

  // The running game wears 精 down every second; the lock holds it at its maximum.
  const std::int32_t maximum = memory.ReadInt32(kJingMaximum).value_or(0);
  ASSERT_GT(maximum, 0);
  ASSERT_TRUE(editor.Click({"精", "check box", kBasics})) << editor.Dump();
  EXPECT_TRUE(Eventually([&] { return memory.ReadInt32(kJingCurrent) == maximum; },
                         test_support::kShowLimit));
  std::int32_t lowest = maximum;
  for (int i = 0; i < 30; ++i) {
    lowest = std::min(lowest, memory.ReadInt32(kJingCurrent).value_or(0));
    std::this_thread::sleep_for(100ms);
  }
  // Between two lock ticks the game may take one step off, never more.
  EXPECT_GE(lowest, maximum - std::max(1, maximum / 50)) << "maximum " << maximum;
}

// While the game is attached the registry buttons change the game's own prefix with the game's
// own Wine, whatever prefix the editor's environment names.
TEST_F(WineE2E, TheRegistryButtonsChangeTheAttachedGamesOwnPrefix) {
  const long pid = StartGame();
  ASSERT_GT(pid, 0) << "no game window under Wine";
  // The editor's own rule would name a prefix that is not there.
  const std::string elsewhere = prefix->path() + "-editor";
  setenv("WINEPREFIX", elsewhere.c_str(), 1);
  std::optional<EditorUi> editor;
  try {
    editor.emplace(xvfb->display());
  } catch (...) {
    unsetenv("WINEPREFIX");
    throw;
  }
  unsetenv("WINEPREFIX");
  ASSERT_TRUE(editor->Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor->Dump();
  ASSERT_TRUE(editor->ShowPage("杂项修改")) << editor->Dump();
  ASSERT_TRUE(editor->Click({"小游戏全开", "push button", "注册表恢复删除"})) << editor->Dump();
  // Sent to the game's running wineserver, and kept once that server saved it (about every
  // 30 s).
  EXPECT_TRUE(editor->Find(
      {"已保存到 system.reg（" + prefix->path() + "）", "label", "注册表恢复删除"}, 160s))
      << editor->Dump();

  // Read back in the game's prefix, in the 32-bit view where the game reads.
  const std::string out = prefix->path() + "-query.txt";
  const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  SpawnRequest request;
  request.argv = {*WineLoader(), "reg",      "query",  "HKLM\\SOFTWARE\\orvane\\VTR3_S_GAME",
                  "/v",          "S_GAME_A", "/reg:32"};
  request.set_env = {"WINEPREFIX=" + prefix->path(), "WINEDEBUG=-all"};
  request.stdout_fd = file;
  ChildProcess query(request);
  close(file);
  const std::optional<int> status = query.WaitForExit(120s);
  std::ifstream listing(out);
  const std::string text((std::istreambuf_iterator<char>(listing)), {});
  std::remove(out.c_str());
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(text.find("0x1"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(elsewhere));  // no prefix was made in passing
}

}  // namespace
