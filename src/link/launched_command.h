#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The editor can start the game itself: `vantaru_editor [--] COMMAND [ARGS...]` (the game,
// `wine Game.exe`, or Steam's `%command%` as a launch option). The game and everything it starts
// are then the editor's descendants, which lets the editor read the game's memory where the
// system only lets a process read its descendants (Yama's ptrace_scope 1, the default of Ubuntu
// and Fedora). The command ends the editor when it ends (Steam counts the game as running while
// its launch wrapper runs); the editor closed first leaves the command running.

// The command on the editor's command line: everything after the program's name, less one
// leading "--". Empty when there is none (the editor then only looks for a running game).
std::vector<std::string> LaunchCommandFrom(int argc, const char* const* argv);

// The exit code a shell would give for a process that ended with this wait status: its exit
// code, or 128 + the signal that ended it.
int ExitCodeOf(int waitStatus);

// A command started as the editor's child with the editor's environment and standard streams.
class QSocketNotifier;
class QTimer;

class LaunchedCommand : public QObject {
 public:
  // Why a command could not start, with the exit code a shell gives for it (127: not found,
  // 126: found but not runnable).
  struct Failure {
    int exitCode = 127;
    std::string reason;
  };

  // Starts the command; none, with `failure` filled in, when it cannot start.
  static std::unique_ptr<LaunchedCommand> Start(const std::vector<std::string>& command,
                                                Failure& failure);
  // The command is left running when the editor ends first: it is never signalled.
  ~LaunchedCommand() override;
  LaunchedCommand(const LaunchedCommand&) = delete;
  LaunchedCommand& operator=(const LaunchedCommand&) = delete;

  int pid() const { return pid_; }
  // Runs on the window thread once the command has ended, with its exit code. The watch starts
  // here, so the command may be started before the application object exists.
  void onEnded(std::function<void(int)> ended);

 private:
  explicit LaunchedCommand(int pid);
  // Looks whether the command has ended (without waiting) and tells when it has.
  void Check();

  int pid_ = -1;
  // Each platform uses its own: Linux a pidfd (readable when the command ends), Windows the
  // command's process handle.
  [[maybe_unused]] int pidfd_ = -1;
  [[maybe_unused]] void* process_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* poll_ = nullptr;
  bool over_ = false;
  std::function<void(int)> ended_;
};
