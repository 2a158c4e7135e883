// The simulated game (vantaru_sim) as a process owned by a test: started with its options on a
// given display, talked to through its line commands, ended and reaped when the test ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "line_reader.h"

namespace test_support {

// Path of the vantaru_sim built with the tests.
const char* SimPath();

class SimProcess {
 public:
  // Starts vantaru_sim with the options (e.g. {"--hidden"}) on the display (empty: no DISPLAY at
  // all) and waits for its "ready PID" line. Throws std::runtime_error when it does not come up.
  // The game also ends when the test process goes away, since its input then ends.
  SimProcess(const std::vector<std::string>& options, const std::string& display);
  ~SimProcess();  // SIGTERM, then reaped
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  pid_t pid() const { return process_->pid(); }

  // Sends one command line and returns the game's one-line answer; empty when none came.
  std::string Command(const std::string& line);

  // Ends the game's standard input, which ends the game.
  void CloseInput();
  void Signal(int signal) { process_->Signal(signal); }
  // The wait status once the game has ended within the limit, else none.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return process_->WaitForExit(limit);
  }

 private:
  int to_game_ = -1;
  int from_game_ = -1;
  std::optional<ChildProcess> process_;
  std::optional<LineReader> answers_;
};

}  // namespace test_support
