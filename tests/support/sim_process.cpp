/*
 * Joins the game's standard input and output to two pipes and holds the other ends. The
 * constructor returns only after the ready line, and from then on Command writes one line and
 * reads one back. Answers carry no mark of their command here, so they are paired by order alone.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace test_support {
namespace {

// Applies to each awaited line separately: the ready line, then every answer.
constexpr auto kAnswerLimit = std::chrono::seconds(10);

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  // The -1 makes a second call harmless: after CloseInput the destructor must not close a number
  // that may since belong to another file.
  fd = -1;
}

}  // namespace

const char* SimPath() {
  return SIM_PATH;
}

SimProcess::SimProcess(const std::vector<std::string>& options, const std::string& display) {
  int input[2];
  int output[2];
  // Close-on-exec keeps the test's ends out of the game. If the game inherited the writing end of
  // its own input, that input would never end.
  if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    throw std::runtime_error("pipe2 failed");
  }
  to_game_ = input[1];
  from_game_ = output[0];

  SpawnRequest request;
  request.argv = {SimPath(), "--stdin-quit"};
  request.argv.insert(request.argv.end(), options.begin(), options.end());
  if (display.empty()) {
    request.unset_env = {"DISPLAY"};
  } else {
    request.set_env = {"DISPLAY=" + display};
  }
  request.stdin_fd = input[0];
  request.stdout_fd = output[1];
  try {
    process_.emplace(request);
  } catch (...) {
    // The destructor does not run when a constructor throws, so all four ends are closed by hand.
    close(input[0]);
    close(output[1]);
    CloseIfOpen(to_game_);
    CloseIfOpen(from_game_);
    throw;
  }
  close(input[0]);
  // While this process held the writing end, the reader would see no end of output after the game
  // quit and would wait out its limit.
  close(output[1]);
  answers_.emplace(from_game_);

  const std::string expected = "ready " + std::to_string(process_->pid());
  const std::optional<std::string> first = answers_->Next(kAnswerLimit);
  // An empty optional differs from any string, so silence and a wrong line both fail here; for pid
  // 4021 only "ready 4021" passes.
  if (first != expected) {
    process_->Stop();
    CloseIfOpen(to_game_);
    CloseIfOpen(from_game_);
    throw std::runtime_error("vantaru_sim did not get ready; its first line: " +
                             first.value_or("(none)"));
  }
}

SimProcess::~SimProcess() {
  process_->Stop();
  CloseIfOpen(to_game_);
  CloseIfOpen(from_game_);
}

std::string SimProcess::Command(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    // Writing to a game that already ended gives EPIPE; the SIGPIPE that comes with it must not
    // end the test process, so it is held back and dropped.
    sigset_t pipe_signal, old;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
    const ssize_t n = write(to_game_, text.data() + done, text.size() - done);
    // Saved at once, since the signal calls below may change errno.
    const int error = errno;
    if (n < 0 && error == EPIPE) {
      timespec now{0, 0};
      sigtimedwait(&pipe_signal, nullptr, &now);  // drop the pending SIGPIPE
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (n < 0 && error == EINTR) continue;
    if (n <= 0) return "";
    // A pipe may take only part of the text; the loop sends the rest.
    done += static_cast<std::size_t>(n);
  }
  return answers_->Next(kAnswerLimit).value_or("");
}

void SimProcess::CloseInput() {
  // A later Command then writes to descriptor -1, fails and returns an empty answer.
  CloseIfOpen(to_game_);
}

}  // namespace test_support
