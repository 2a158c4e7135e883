#pragma once

#include <memory>
#include <optional>

#include "link/launched_command.h"

// `vantaru_editor [--] COMMAND [ARGS...]`: the command on the editor's command line, started
// before the window exists, with the editor's own environment.
struct Launch {
  std::unique_ptr<LaunchedCommand> command;  // none without a command on the line
  // The editor's exit code when the command was not started (told to the player already).
  std::optional<int> refused;
};

// The exit code when the editor's window cannot come up, so the command was never started: a
// game must not run on without the editor that waits for it (Steam would count it as ended).
inline constexpr int kNoWindowExitCode = 125;

Launch StartLaunch(int argc, char** argv);
