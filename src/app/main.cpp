#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/editor.h"
#include "app/information_request.h"
#include "app/launch.h"
#include "link/end_requests.h"
#include "link/os/platform.h"
#include "shell/application_font.h"

int main(int argc, char** argv) {
  // `--version` and `--help` answer before anything else starts.
  if (const auto answered = AnswerInformationRequest(argc, argv, stdout)) return *answered;
  TakeChildSignalsBack();
  // `vantaru_editor [--] COMMAND [ARGS...]` starts the game first, with the editor's own
  // environment (before the window platform is chosen below).
  Launch launch = StartLaunch(argc, argv);
  if (launch.refused) return *launch.refused;
  ChooseWindowPlatform();
  // The command's arguments are the command's: Qt sees none of them.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  UseApplicationFont(PreferredFontFamilies());
  // A logout, a `kill` or Ctrl+C closes the editor as its window's close button does.
  const EndRequestWatch ending([] { QCoreApplication::quit(); });
  std::optional<uint32_t> commandExit;
  if (launch.command) {
    launch.command->onEnded([&commandExit](uint32_t code) {
      commandExit = code;
      QCoreApplication::quit();
    });
  }
  Editor editor(PlatformBackends());
  editor.window().show();
  const int result = app.exec();
  // Ended by its command, the editor reports the command's exit code, as a launch wrapper does
  // (on Windows all 32 bits of it: a crash's 0xC0000005 is no success).
  return commandExit ? static_cast<int>(*commandExit) : result;
}
