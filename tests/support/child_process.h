// A program the tests start and own: started with fork/exec, ended and reaped when its owner goes,
// so no test leaves a zombie or an orphan behind, even when it fails half-way.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct SpawnRequest {
  std::vector<std::string> argv;       // argv[0] is looked up on PATH when it has no '/'
  std::vector<std::string> set_env;    // "NAME=VALUE" entries added or replaced
  std::vector<std::string> unset_env;  // names removed from the environment
  int stdin_fd = -1;                   // -1: inherit
  int stdout_fd = -1;
  int stderr_fd = -1;
  std::vector<int> inherited_fds;  // further descriptors the program keeps by number
  std::vector<int> ignored_signals;  // set to SIG_IGN for the program, as `nohup` does for SIGHUP
  bool own_process_group = false;    // the program leads a process group of its own
};

class ChildProcess {
 public:
  // Starts the program. Throws std::runtime_error when it cannot be executed. The child gets
  // SIGTERM if the starting thread dies without cleaning up (a test crashed).
  explicit ChildProcess(const SpawnRequest& request);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const;

  // The wait status once the program has ended within the limit (it is then reaped), else none.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);

  // SIGTERM, a grace period, then SIGKILL; always reaps. Returns the wait status.
  int Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// True when an executable of this name is on PATH.
bool ProgramOnPath(const std::string& name);

}  // namespace test_support
