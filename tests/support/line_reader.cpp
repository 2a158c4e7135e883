/*
 * Cuts a byte stream into lines: a line already held in pending_ is handed out without touching
 * the descriptor, otherwise poll and read add to pending_ until a newline or the deadline comes.
 */
#include "line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

std::optional<std::string> LineReader::Next(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Checked before poll, which would wait without end on a negative timeout.
    if (left.count() <= 0) return std::nullopt;
    pollfd readable{fd_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[1024];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // At the end of the stream, text without a newline stays in pending_ and is not returned.
    if (n <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace test_support
