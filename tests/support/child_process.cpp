/*
 * Starts a program with fork and exec, turns a failed start into an exception, and later signals
 * and reaps the child. The constructor prepares arguments and environment before the fork,
 * BecomeProgram sets up the child, and a pipe tells the parent whether exec worked. After that
 * pid_ and status_ carry the state: WaitForExit reaps and fills status_, and Signal and Stop go by
 * it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace test_support {
namespace {

std::string EnvName(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// Inherited entries that are set anew are dropped first, so setting "DISPLAY=:5" replaces an
// inherited "DISPLAY=:0" instead of standing beside it. A name both unset and set ends up set.
std::vector<std::string> ChildEnvironment(const SpawnRequest& request) {
  std::vector<std::string> dropped = request.unset_env;
  for (const std::string& entry : request.set_env) dropped.push_back(EnvName(entry));
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (std::find(dropped.begin(), dropped.end(), EnvName(entry)) == dropped.end()) {
      env.push_back(entry);
    }
  }
  env.insert(env.end(), request.set_env.begin(), request.set_env.end());
  return env;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged until exec. The
// closing null ends the list for execvpe.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeProgram(const SpawnRequest& request, char** argv, char** envp, pid_t parent,
                                int error_fd) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent died before the line above
  // The copy dup2 makes has no close-on-exec flag, so even a pipe opened with O_CLOEXEC reaches
  // the program.
  if (request.stdin_fd >= 0) dup2(request.stdin_fd, STDIN_FILENO);
  if (request.stdout_fd >= 0) dup2(request.stdout_fd, STDOUT_FILENO);
  if (request.stderr_fd >= 0) dup2(request.stderr_fd, STDERR_FILENO);
  // Clears close-on-exec in the child's own descriptor table; the parent's flags stay as they
  // were.
  for (int fd : request.inherited_fds) fcntl(fd, F_SETFD, 0);
  // A test process may have blocked signals for its own use; the program starts clean.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across exec, whereas a handler would be reset.
  for (int signal : request.ignored_signals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal, &ignore, nullptr);
  }
  if (request.own_process_group) setpgid(0, 0);
  execvpe(argv[0], argv, envp);
  const int error = errno;
  [[maybe_unused]] ssize_t n = write(error_fd, &error, sizeof error);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const SpawnRequest& request) {
  std::vector<std::string> args = request.argv;
  std::vector<std::string> env = ChildEnvironment(request);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  // The error pipe closes on a successful exec; a failed one sends errno through it.
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) BecomeProgram(request, argv.data(), envp.data(), parent, error_pipe[1]);
  // While the parent held this end open, the read below would never see end of file after a
  // successful exec.
  close(error_pipe[1]);
  if (pid_ < 0) {
    close(error_pipe[0]);
    throw std::runtime_error("fork failed");
  }
  int exec_error = 0;
  ssize_t n;
  do {
    n = read(error_pipe[0], &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  close(error_pipe[0]);
  if (n > 0) {
    // Reaps the failed child here, because the destructor does not run when the constructor
    // throws.
    Stop();
    throw std::runtime_error("cannot run " + request.argv.at(0) + ": " + std::strerror(exec_error));
  }
}

// The source is left with -1, so its destructor does not stop the program that moved.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop();
}

void ChildProcess::Signal(int signal) const {
  // Once reaped, the pid may belong to another process, so nothing is sent to it.
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

// Polls every 5 ms and keeps the status, so later calls return at once. The deadline is checked
// after waitpid, so a zero limit still looks once.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = status;
    } else if (done < 0 && errno != EINTR) {
      status_ = -1;  // not our child any more; nothing left to reap
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return status_;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
  Signal(SIGTERM);
  if (!WaitForExit(grace)) {
    Signal(SIGKILL);
    WaitForExit(std::chrono::hours(1));
  }
  return *status_;
}

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  // An empty entry means the current directory: "/a::/b" tries /a, then ".", then /b.
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace test_support
