#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/launched_command.h"

extern char** environ;

namespace {

// Without pidfds (kernels before 5.3) the command is looked at this often.
constexpr int kPollMs = 250;

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

// The signals whose handling is the editor's own: the end requests it catches once its window
// runs (SIGTERM, SIGINT, SIGHUP; end_requests_linux.cpp) and SIGCHLD, set to its default at
// start. One the editor found ignored is not the editor's (it leaves SIGINT and SIGHUP ignored
// then), and the command gets it ignored as well.
sigset_t SignalsToResetForCommand() {
  sigset_t reset;
  sigemptyset(&reset);
  for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
      sigaddset(&reset, signal);
    }
  }
  return reset;
}

}  // namespace

void TakeChildSignalsBack() {
  // An inherited "ignore" for SIGCHLD makes the system reap every child unasked: waitpid then
  // fails with ECHILD, the command's exit code is lost (read as 0) and a failed `wine reg`
  // would count as done.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGCHLD, &standard, nullptr);
}

std::vector<std::string> CommandLineLaunch(int argc, const char* const* argv) {
  return LaunchCommandFrom(argc, argv);
}

void TellLaunchFailure(const std::string& text) {
  std::fprintf(stderr, "vantaru_editor: %s\n", text.c_str());
}

int ExitCodeOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 1;
}

std::unique_ptr<LaunchedCommand> LaunchedCommand::Start(const std::vector<std::string>& command,
                                                        Failure& failure) {
  if (command.empty() || command.front().empty()) {
    failure = {127, "no command"};
    return nullptr;
  }
  std::vector<std::string> texts = command;
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // The command starts with the signal handling the editor was started with, as if the editor
  // were not in between: a signal the starter chose to ignore (nohup's SIGHUP, a background
  // job's SIGINT) stays ignored for the game, which then outlives a closed terminal as the
  // editor does, and the blocked signals stay as the starter left them (the editor blocks none
  // itself). Only the signals the editor handles itself go back to their default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  const sigset_t reset = SignalsToResetForCommand();
  posix_spawnattr_setsigdefault(&attributes, &reset);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    failure = {error == ENOENT || error == ENOTDIR ? 127 : 126, std::strerror(error)};
    return nullptr;
  }
  return std::unique_ptr<LaunchedCommand>(new LaunchedCommand(pid));
}

LaunchedCommand::LaunchedCommand(int pid) : pid_(pid), pidfd_(OpenPidFd(pid)) {
  if (pidfd_ >= 0) fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
}

void LaunchedCommand::onEnded(std::function<void(uint32_t)> ended) {
  ended_ = std::move(ended);
  if (notifier_ || poll_) return;
  if (pidfd_ >= 0) {
    // A pidfd becomes readable when its process ends.
    notifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Check(); });
  } else {
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, [this] { Check(); });
    poll_->start(kPollMs);
  }
  // The command may be over already.
  QTimer::singleShot(0, this, [this] { Check(); });
}

LaunchedCommand::~LaunchedCommand() {
  // Nothing is sent to the command: a game keeps running when the player closes the editor.
  if (pidfd_ >= 0) close(pidfd_);
}

void LaunchedCommand::Check() {
  if (over_) return;
  int status = 0;
  pid_t ended;
  do {
    ended = waitpid(pid_, &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return;
  over_ = true;
  // A pidfd stays readable once its process has ended.
  if (notifier_) notifier_->setEnabled(false);
  if (poll_) poll_->stop();
  // Someone else reaped it (ended < 0): it is over all the same.
  const int code = ended == pid_ ? ExitCodeOf(status) : 0;
  if (ended_) ended_(static_cast<uint32_t>(code));
}
