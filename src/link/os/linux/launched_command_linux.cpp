#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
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

}  // namespace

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

  // The command starts as if from the shell: default signal handling, nothing blocked, whatever
  // the editor has set up for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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

void LaunchedCommand::onEnded(std::function<void(int)> ended) {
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
  if (ended_) ended_(code);
}
