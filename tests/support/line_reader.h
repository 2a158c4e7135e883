// Reads whole lines from a pipe, waiting at most a given time for each, so a program that hangs
// makes a test fail instead of stalling it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace test_support {

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its newline, or none when the writer closed the pipe or the limit
  // passed first.
  std::optional<std::string> Next(std::chrono::milliseconds limit);

 private:
  int fd_;
  std::string pending_;
};

}  // namespace test_support
