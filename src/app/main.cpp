#include <QApplication>
#include <cstdio>
#include <memory>

#include "app/editor.h"
#include "app/information_request.h"
#include "link/end_requests.h"
#include "link/launched_command.h"
#include "link/os/platform.h"

int main(int argc, char** argv) {
  // `--version` and `--help` answer before anything else starts.
  if (const auto answered = AnswerInformationRequest(argc, argv, stdout)) return *answered;
  // `vantaru_editor [--] COMMAND [ARGS...]` starts the game first, with the editor's own
  // environment (before the window platform is chosen below).
  const std::vector<std::string> command = LaunchCommandFrom(argc, argv);
  std::unique_ptr<LaunchedCommand> launched;
  if (!command.empty()) {
    LaunchedCommand::Failure failure;
    launched = LaunchedCommand::Start(command, failure);
    if (!launched) {
      std::fprintf(stderr, "vantaru_editor: cannot start %s: %s\n", command.front().c_str(),
                   failure.reason.c_str());
      return failure.exitCode;
    }
  }
  ChooseWindowPlatform();
  // The command's arguments are the command's: Qt sees none of them.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // A logout, a `kill` or Ctrl+C closes the editor as its window's close button does.
  const EndRequestWatch ending([] { QCoreApplication::quit(); });
  int commandExit = -1;
  if (launched) {
    launched->onEnded([&commandExit](int code) {
      commandExit = code;
      QCoreApplication::quit();
    });
  }
  Editor editor(PlatformBackends());
  editor.window().show();
  const int result = app.exec();
  // Ended by its command, the editor reports the command's exit code, as a launch wrapper does.
  return commandExit >= 0 ? commandExit : result;
}
