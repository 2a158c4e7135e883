// vantaru_sim: plays the supported game build for tests and the demo. It holds the game's state
// at the game's absolute addresses, shows a window that looks like the game's, changes its state
// over time like a running game and takes line commands on standard input.
//
// One thread waits with poll() on the X connection, standard input, a 100 ms tick timer and the
// termination signals.

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>

#include "control_commands.h"
#include "game_layout.h"
#include "game_memory.h"
#include "game_window.h"
#include "initial_state.h"
#include "options.h"
#include "running_game.h"

namespace {

constexpr long kTickNanoseconds = 100'000'000;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Answers go straight to the descriptor: a reader waiting for the line gets it at once.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nobody listens any more; the game goes on regardless
    done += static_cast<std::size_t>(n);
  }
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "vantaru_sim: %s\n", why.c_str());
  return 1;
}

sim::WindowLook LookFor(sim::WindowChoice choice) {
  sim::WindowLook look{"VTR3--ORVANE.sh", "VTR3--ORVANE.sh", 1, true};
  if (choice == sim::WindowChoice::kHidden) look.mapped = false;
  if (choice == sim::WindowChoice::kTwo) look.count = 2;
  if (choice == sim::WindowChoice::kWrongClass) look.window_class = "OtherClass";
  return look;
}

std::string StatusLine(const sim::RunningGame& game) {
  const float clock = sim::Peek<float>(sim::layout::kGameClock);
  const std::int32_t mode = sim::Peek<std::int32_t>(sim::layout::kGameMode);
  char text[128];
  std::snprintf(text, sizeof text, "clock %.1f s   mode %d%s   %s", static_cast<double>(clock),
                mode, mode == sim::layout::kModeBattle ? " (battle)" : "",
                game.running() ? "running" : "paused");
  return text;
}

int MakeTickTimer() {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (fd < 0) return -1;
  const itimerspec every{{0, kTickNanoseconds}, {0, kTickNanoseconds}};
  timerfd_settime(fd, 0, &every, nullptr);
  return fd;
}

// Termination signals arrive as readable data, handled between events like everything else.
int MakeSignalChannel() {
  std::signal(SIGTERM, SIG_DFL);  // an inherited "ignore" would keep SIGTERM from arriving at all
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  return signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
}

// Splits standard input into lines; a last line without a newline still counts at the end.
class LineReader {
 public:
  // Reads what is there. Returns false at end of input.
  bool Fill(int fd) {
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) {
      if (!pending_.empty()) pending_ += '\n';
      return false;
    }
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  bool Next(std::string* line) {
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    *line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
  }

 private:
  std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = sim::ParseOptions(argc, argv, &error);
  if (!options) {
    if (error.empty()) {
      std::fputs(sim::kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "vantaru_sim: %s\n%s", error.c_str(), sim::kUsage);
    return 2;
  }

  std::signal(SIGPIPE, SIG_IGN);
  // Where Yama restricts tracing, let any process of this user read and write our memory, as
  // the editor must. EINVAL only says Yama is off, and then nothing needs allowing.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const int signal_fd = MakeSignalChannel();
  const int tick_fd = MakeTickTimer();
  if (signal_fd < 0 || tick_fd < 0) return Fail("cannot create the event descriptors");

  if (!sim::MapGameMemory(&error)) return Fail(error);
  sim::FillInitialState(options->version);
  if (!sim::SealGameCode(&error)) return Fail(error);

  std::unique_ptr<sim::GameWindows> windows;
  if (options->window != sim::WindowChoice::kNone) {
    windows = sim::GameWindows::Open(LookFor(options->window), &error);
    if (!windows) std::fprintf(stderr, "vantaru_sim: %s\n", error.c_str());
  }

  sim::RunningGame game(options->battle_period);
  game.SetRunning(options->running, Now());
  if (windows) windows->ShowStatus(StatusLine(game));
  Say("ready " + std::to_string(getpid()));

  enum { kSignals, kTicks, kInput, kDisplay };
  pollfd watched[] = {
      {signal_fd, POLLIN, 0},
      {tick_fd, POLLIN, 0},
      {STDIN_FILENO, POLLIN, 0},
      {windows ? windows->fd() : -1, POLLIN, 0},
  };
  LineReader input;
  bool ending = false;
  while (!ending) {
    if (windows && windows->HandleEvents()) break;  // the window was closed
    if (poll(watched, std::size(watched), -1) < 0) {
      if (errno == EINTR) continue;
      return Fail("poll failed");
    }
    if (watched[kSignals].revents != 0) break;
    if (watched[kTicks].revents != 0) {
      std::uint64_t expirations = 0;
      if (read(tick_fd, &expirations, sizeof expirations) < 0) expirations = 0;
      game.Tick(Now());
      if (windows) windows->ShowStatus(StatusLine(game));
    }
    if (watched[kInput].revents != 0) {
      const bool open = (watched[kInput].revents & POLLNVAL) == 0 && input.Fill(STDIN_FILENO);
      std::string line;
      while (!ending && input.Next(&line)) {
        const sim::CommandResult result = sim::RunCommand(line, game, windows.get(), Now());
        Say(result.answer);
        ending = result.quit;
      }
      if (!open) {
        // The demo starts the game with standard input from /dev/null; only a caller that asked
        // for it ends the game with its input.
        if (options->stdin_quit) ending = true;
        watched[kInput].fd = -1;
      }
    }
  }
  return 0;
}
