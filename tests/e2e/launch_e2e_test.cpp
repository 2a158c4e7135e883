// The editor starting the game itself, `vantaru_editor -- GAME ARGS...`, as a player does where
// only a process's ancestors may read its memory: the game runs as the editor's child, the
// editor attaches to it, ends with it, and leaves it running when it is closed first. A command
// that cannot start ends the editor at once with the shell's code for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "editor_process.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::kGameTitle;
using test_support::kAttachedStatus;
using test_support::EditorProcess;
using test_support::EditorUi;
using test_support::ForeignMemory;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

constexpr std::uint32_t kVersionText = 0x583754;

class LaunchE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
    xvfb = std::make_unique<XvfbServer>();
  }
  void TearDown() override {
    // The game the editor started is not the test's child: end it by its pid.
    if (game > 0 && test_support::ProcessRuns(game)) kill(game, SIGKILL);
  }

  // Starts the editor with the simulated game as its command and waits until it is attached;
  // the game's pid, from its window.
  pid_t LaunchAndAttach(EditorProcess::Options options = {}) {
    options.arguments = {"--", test_support::SimPath(), "--running"};
    editor = std::make_unique<EditorProcess>(xvfb->display(), options);
    game = static_cast<pid_t>(
        XDisplayProbe(xvfb->display()).PidOfWindowTitled(kGameTitle, test_support::kLandLimit));
    return game;
  }

  // An editor that is to end by itself: what it wrote to its standard error, and its wait
  // status once it ended (none when it was still running after 10 s, or without a pipe).
  struct Ended {
    std::string said;
    std::optional<int> status;
  };
  static Ended RunToEnd(const std::string& display, EditorProcess::Options options) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return {};
    options.stderr_fd = err[1];
    EditorProcess ending(display, options);
    close(err[1]);
    Ended ended;
    char buffer[512];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) ended.said.append(buffer, n);
    close(err[0]);
    ended.status = ending.WaitForExit(10s);
    return ended;
  }

  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<EditorProcess> editor;
  pid_t game = 0;
};

TEST_F(LaunchE2E, TheGameStartsAsTheEditorsChildAndIsAttached) {
  ASSERT_GT(LaunchAndAttach(), 0) << "the game's window did not show";
  EXPECT_EQ(test_support::ParentOf(game), editor->pid());
  EXPECT_TRUE(editor->Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor->Dump();
  // The test reads the same game the editor attached to.
  EXPECT_EQ(ForeignMemory(game).ReadText(kVersionText, 5), "V1.04");
}

TEST_F(LaunchE2E, TheEditorEndsWhenItsGameEndsWithTheGamesExitCode) {
  ASSERT_GT(LaunchAndAttach(), 0);
  ASSERT_TRUE(editor->Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor->Dump();
  ASSERT_EQ(kill(game, SIGKILL), 0);
  const std::optional<int> status = editor->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << "the editor outlived its game";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGKILL);
}

TEST_F(LaunchE2E, ClosingTheEditorFirstLeavesTheGameRunning) {
  ASSERT_GT(LaunchAndAttach(), 0);
  ASSERT_TRUE(editor->Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor->Dump();
  const int status = editor->End(10s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Still there, and no longer the editor's child.
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(test_support::ProcessRuns(game));
  EXPECT_NE(test_support::ParentOf(game), editor->pid());
  EXPECT_EQ(ForeignMemory(game).ReadText(kVersionText, 5), "V1.04");
}

// `nohup vantaru_editor -- wine Game.exe &`, then the terminal closes: its hang-up goes to the
// whole process group. The starter ignored it, so the game ignores it too and runs on, as the
// editor does.
TEST_F(LaunchE2E, AHangUpTheStarterIgnoresLeavesTheGameRunning) {
  EditorProcess::Options options;
  options.ignored_signals = {SIGHUP};
  options.own_process_group = true;
  ASSERT_GT(LaunchAndAttach(options), 0);
  ASSERT_TRUE(editor->Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor->Dump();
  ASSERT_EQ(getpgid(game), editor->pid()) << "the game is not in the editor's process group";
  ASSERT_EQ(kill(-editor->pid(), SIGHUP), 0);
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(test_support::ProcessRuns(game)) << "the hang-up ended the game";
  EXPECT_TRUE(test_support::ProcessRuns(editor->pid())) << "the hang-up ended the editor";
}

// A starter that ignores SIGCHLD would have the system reap the command unasked; the editor still
// passes the command's exit code on.
TEST_F(LaunchE2E, AStarterThatIgnoresSigchldStillGetsTheGamesExitCode) {
  EditorProcess::Options options;
  options.arguments = {"--", "sh", "-c", "sleep 1; exit 3"};
  options.ignored_signals = {SIGCHLD};
  EditorProcess launched(xvfb->display(), options);
  const std::optional<int> status = launched.WaitForExit(30s);
  ASSERT_TRUE(status.has_value()) << "the editor outlived its command";
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 3);
}

// Without a display Qt would end the editor after the game had started: the game would run on
// with nobody waiting for it.
TEST_F(LaunchE2E, WithoutADisplayTheCommandIsNeverStarted) {
  const std::string marker = testing::TempDir() + "vantaru-launch-started-" + std::to_string(getpid());
  unlink(marker.c_str());
  EditorProcess::Options options;
  options.arguments = {"--", "sh", "-c", "touch " + marker};
  options.unset_env = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"};
  const auto [said, status] = RunToEnd(":65000", options);  // no X server has that display
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "the editor did not end by itself: " << *status;
  EXPECT_NE(WEXITSTATUS(*status), 0);
  EXPECT_NE(said.find("display"), std::string::npos) << said;
  std::this_thread::sleep_for(500ms);
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the command ran";
  unlink(marker.c_str());
}

TEST_F(LaunchE2E, ACommandThatCannotStartEndsTheEditorWithCode127) {
  EditorProcess::Options options;
  options.arguments = {"vantaru-no-such-game", "Game.exe"};
  const auto [said, status] = RunToEnd(xvfb->display(), options);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "the editor crashed: " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 127);
  EXPECT_NE(said.find("vantaru-no-such-game"), std::string::npos) << said;
}

}  // namespace
