// Starting the game through the editor: the command line, the command as a child that ends the
// editor's wait with its exit code, and a command that cannot start.
#include "link/launched_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdint>
#include <fstream>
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

// The signals the command starts ignoring, from its /proc status (SigIgn, a hexadecimal mask).
uint64_t IgnoredByCommand(const char* file) {
  unlink(file);
  LaunchedCommand::Failure failure;
  const auto launched = LaunchedCommand::Start(
      {"sh", "-c", std::string("grep SigIgn /proc/$$/status > ") + file}, failure);
  EXPECT_TRUE(launched) << failure.reason;
  if (!launched) return 0;
  std::optional<uint32_t> ended;
  launched->onEnded([&](uint32_t code) { ended = code; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
  std::ifstream status(file);
  std::string name, mask;
  status >> name >> mask;
  unlink(file);
  return std::stoull(mask.empty() ? "0" : mask, nullptr, 16);
}

extern "C" void CaughtForTheTest(int) {}

// `nohup vantaru_editor -- wine Game.exe`: what the starter ignores, the game ignores too; a
// signal the editor catches itself reaches the game with its default action.
TEST(LaunchCommandTest, TheCommandKeepsTheSignalsItsStarterIgnored) {
  struct sigaction ignore {}, catcher {}, hangUp {}, interrupt {};
  ignore.sa_handler = SIG_IGN;
  catcher.sa_handler = CaughtForTheTest;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &hangUp), 0);
  ASSERT_EQ(sigaction(SIGINT, &catcher, &interrupt), 0);
  const std::string file = testing::TempDir() + "vantaru-sigign-" + std::to_string(getpid());
  const uint64_t ignored = IgnoredByCommand(file.c_str());
  sigaction(SIGHUP, &hangUp, nullptr);
  sigaction(SIGINT, &interrupt, nullptr);
  EXPECT_NE(ignored & (uint64_t{1} << (SIGHUP - 1)), 0u) << std::hex << ignored;
  EXPECT_EQ(ignored & (uint64_t{1} << (SIGINT - 1)), 0u) << std::hex << ignored;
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

// Qt's order of platforms without a choice is Wayland where the session names it, then X11; a
// choice of the user's is a list of its own, options after a colon.
TEST(WindowPlatformTest, ThePlatformsQtWillTryFollowTheChoiceAndTheSession) {
  using List = std::vector<std::string>;
  struct Case {
    const char* display;
    const char* chosen;
    const char* wayland;
    const char* session;
    List platforms;
  };
  const Case cases[] = {
      {":0", nullptr, "wayland-0", "wayland", {"xcb"}},  // the editor chooses X11 then
      {nullptr, nullptr, nullptr, nullptr, {"xcb"}},
      {nullptr, "", "wayland-0", nullptr, {"wayland", "xcb"}},
      {nullptr, nullptr, nullptr, "wayland", {"wayland", "xcb"}},
      {nullptr, nullptr, nullptr, "x11", {"xcb"}},
      {":0", "offscreen", nullptr, nullptr, {"offscreen"}},
      {":0", "Wayland:nogl;XCB", nullptr, nullptr, {"wayland", "xcb"}},
      {nullptr, ";;", nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowPlatformsToTry(c.display, c.chosen, c.wayland, c.session), c.platforms)
        << (c.display ? c.display : "-") << " " << (c.chosen ? c.chosen : "-") << " "
        << (c.wayland ? c.wayland : "-") << " " << (c.session ? c.session : "-");
  }
}

}  // namespace
