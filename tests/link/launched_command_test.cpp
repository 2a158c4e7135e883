// Starting the game through the editor: the command line, the command as a child that ends the
// editor's wait with its exit code, and a command that cannot start.
#include "link/launched_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <optional>

#include "link/os/platform.h"

namespace {

using Args = std::vector<std::string>;

TEST(LaunchCommandTest, TheCommandIsEverythingAfterTheProgramAndOneDoubleDash) {
  struct Case {
    std::vector<const char*> argv;
    Args command;
  };
  const Case cases[] = {
      {{"vantaru_editor"}, {}},
      {{"vantaru_editor", "--"}, {}},
      {{"vantaru_editor", "wine", "Game.exe"}, {"wine", "Game.exe"}},
      {{"vantaru_editor", "--", "wine", "C:\\VTR3\\Game.exe", "-x"},
       {"wine", "C:\\VTR3\\Game.exe", "-x"}},
      // Steam's %command% may hold its own "--" and options; they are the command's.
      {{"vantaru_editor", "--", "reaper", "--", "proton", "waitforexitandrun", "--"},
       {"reaper", "--", "proton", "waitforexitandrun", "--"}},
      {{"vantaru_editor", "-platform", "offscreen"}, {"-platform", "offscreen"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LaunchCommandFrom(static_cast<int>(c.argv.size()), c.argv.data()), c.command)
        << c.argv.size();
  }
  EXPECT_EQ(LaunchCommandFrom(0, nullptr), Args{});
}

TEST(LaunchCommandTest, ExitCodesReadAsAShellGivesThem) {
  EXPECT_EQ(ExitCodeOf(0), 0);
  EXPECT_EQ(ExitCodeOf(3 << 8), 3);
  EXPECT_EQ(ExitCodeOf(SIGKILL), 128 + SIGKILL);
}

TEST(LaunchCommandTest, TheCommandRunsAsAChildAndItsEndIsReported) {
  struct Case {
    Args command;
    int exitCode;
  };
  for (const Case& c : {Case{{"sh", "-c", "exit 3"}, 3}, Case{{"true"}, 0},
                        Case{{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM}}) {
    LaunchedCommand::Failure failure;
    const auto launched = LaunchedCommand::Start(c.command, failure);
    ASSERT_TRUE(launched) << failure.reason;
    std::optional<int> ended;
    launched->onEnded([&](int code) { ended = code; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000)) << c.command.back();
    EXPECT_EQ(ended, c.exitCode) << c.command.back();
  }
}

TEST(LaunchCommandTest, ACommandThatCannotStartIsRefusedWithTheShellsCode) {
  struct Case {
    Args command;
    int exitCode;
  };
  for (const Case& c : {Case{{"vantaru-no-such-game"}, 127}, Case{{"/no/such/folder/game"}, 127},
                        Case{{"/etc/hostname"}, 126}, Case{{""}, 127}, Case{{}, 127}}) {
    LaunchedCommand::Failure failure;
    EXPECT_FALSE(LaunchedCommand::Start(c.command, failure));
    EXPECT_EQ(failure.exitCode, c.exitCode);
    EXPECT_FALSE(failure.reason.empty());
  }
}

TEST(LaunchCommandTest, TheCommandOutlivesItsWatcher) {
  LaunchedCommand::Failure failure;
  auto launched = LaunchedCommand::Start({"sleep", "30"}, failure);
  ASSERT_TRUE(launched) << failure.reason;
  const pid_t pid = launched->pid();
  launched.reset();  // the editor closes first
  EXPECT_EQ(kill(pid, 0), 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the command ended with the editor";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

TEST(WindowPlatformTest, AnXDisplayGetsTheXcbWindowUnlessTheUserChose) {
  struct Case {
    const char* display;
    const char* chosen;
    std::optional<std::string> platform;
  };
  for (const Case& c : {Case{":0", nullptr, "xcb"}, Case{":1", "", "xcb"},
                        Case{":0", "wayland", std::nullopt}, Case{":0", "offscreen", std::nullopt},
                        Case{nullptr, nullptr, std::nullopt}, Case{"", nullptr, std::nullopt}}) {
    EXPECT_EQ(WindowPlatformFor(c.display, c.chosen), c.platform)
        << (c.display ? c.display : "(none)") << " " << (c.chosen ? c.chosen : "(none)");
  }
}

}  // namespace
