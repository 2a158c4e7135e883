// `--version` and `--help`: only as the first argument, answered on standard output with exit
// code 0 by the real program, without a display; after `--` they are a command to launch.
#include "app/information_request.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(InformationRequestTest, OnlyTheFirstArgumentAsks) {
  struct Case {
    std::vector<const char*> argv;
    InformationRequest request;
  };
  const Case cases[] = {
      {{"vantaru_editor"}, InformationRequest::None},
      {{"vantaru_editor", "--version"}, InformationRequest::Version},
      {{"vantaru_editor", "-V"}, InformationRequest::Version},
      {{"vantaru_editor", "--help", "wine"}, InformationRequest::Help},
      {{"vantaru_editor", "-h"}, InformationRequest::Help},
      // The launch mode: the options belong to the command.
      {{"vantaru_editor", "--", "--version"}, InformationRequest::None},
      {{"vantaru_editor", "wine", "--version"}, InformationRequest::None},
      {{"vantaru_editor", "--", "wine", "--help"}, InformationRequest::None},
      {{"vantaru_editor", "--versionx"}, InformationRequest::None},
      {{"vantaru_editor", ""}, InformationRequest::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InformationRequestOf(static_cast<int>(c.argv.size()), c.argv.data()), c.request)
        << c.argv.back();
  }
  EXPECT_EQ(InformationRequestOf(0, nullptr), InformationRequest::None);
  const char* const noSecond[] = {"vantaru_editor", nullptr};
  EXPECT_EQ(InformationRequestOf(2, noSecond), InformationRequest::None);
}

TEST(InformationRequestTest, TheHelpTellsTheLaunchModeInBothLanguages) {
  const std::string help = HelpText();
  for (const char* part : {"用法：vantaru_editor [--] [命令 [参数...]]",
                           "Usage: vantaru_editor [--] [COMMAND [ARGS...]]", "--version", "127",
                           "显示版本后退出", "show the version and exit"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText(), std::string("vantaru_editor ") + VANTARU_VERSION + "\n");
}

struct Outcome {
  std::string out;
  int exitCode = -1;
};

// The program with no display at all, standard error thrown away: what is read is stdout only.
Outcome RunEditor(const std::string& arguments) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none '" +
                              std::string(EDITOR_PATH) + "' " + arguments + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(InformationRequestTest, TheProgramAnswersOnStandardOutputWithoutADisplay) {
  const Outcome version = RunEditor("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("vantaru_editor ") + VANTARU_VERSION + "\n");
  for (const char* option : {"--help", "-h"}) {
    const Outcome help = RunEditor(option);
    EXPECT_EQ(help.exitCode, 0) << option;
    EXPECT_EQ(help.out, HelpText()) << option;
  }
  // After "--" the option is a command to start, which does not exist: exit code 127 and
  // nothing on standard output.
  const Outcome launched = RunEditor("-- --version");
  EXPECT_EQ(launched.exitCode, 127);
  EXPECT_EQ(launched.out, "");
}

}  // namespace
