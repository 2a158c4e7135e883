/*
 * Turns the command line into a started command, an exit code for main to leave with, or neither
 * when no command was given.
 */
#include "app/launch.h"

#include "link/os/platform.h"

Launch StartLaunch(int argc, char** argv) {
  Launch launch;
  const std::vector<std::string> command = CommandLineLaunch(argc, argv);
  if (command.empty()) return launch;
  // Tested before Start, so a refusal here leaves no process behind.
  if (const auto problem = WindowPlatformUnavailable()) {
    TellLaunchFailure("not starting " + command.front() + ": " + *problem);
    launch.refused = kNoWindowExitCode;
    return launch;
  }
  LaunchedCommand::Failure failure;
  launch.command = LaunchedCommand::Start(command, failure);
  if (!launch.command) {
    TellLaunchFailure("cannot start " + command.front() + ": " + failure.reason);
    launch.refused = failure.exitCode;
  }
  return launch;
}
