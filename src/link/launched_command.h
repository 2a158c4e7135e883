#pragma once

#include <QObject>
#include <cstdint>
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

// The command on the editor's own command line, as the platform gives it: on Linux `argv`; on
// Windows the UTF-16 command line (a GUI program's `argv` is in the ANSI code page, which cannot
// hold every path), split as the C runtime splits it. UTF-8.
std::vector<std::string> CommandLineLaunch(int argc, const char* const* argv);

// Puts back the handling of child processes the editor relies on, whatever its starter set up
// (Linux: SIGCHLD to its default). Call first thing in main, before any child starts.
void TakeChildSignalsBack();

// Tells the player why the command was not started: on standard error on Linux, in a message
// box on Windows (a GUI program there has no standard error to speak of).
void TellLaunchFailure(const std::string& text);

// The exit code a shell would give for a process that ended with this wait status: its exit
// code, or 128 + the signal that ended it. (Windows: the process's exit code.)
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
  // Runs on the window thread once the command has ended, with its exit code: a shell's code on
  // Linux (0..255), the process's own 32-bit code on Windows (0xC0000005 for a crash), as the
  // editor's exit code passes it on. The watch starts here, so the command may be started before
  // the application object exists.
  void onEnded(std::function<void(uint32_t)> ended);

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
  std::function<void(uint32_t)> ended_;
};
