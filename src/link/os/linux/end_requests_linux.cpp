#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <utility>

#include "link/end_requests.h"

namespace {

// A signal handler may do next to nothing: it writes one byte into a pipe, and the window
// thread's event loop reads it.
int gPipe[2] = {-1, -1};

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, kEndSignals.size()> gPrevious{};
std::array<bool, kEndSignals.size()> gInstalled{};

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a request; nothing is lost by a failed write.
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndRequestWatch::EndRequestWatch(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
  if (gPipe[0] >= 0) return;  // another watch holds the signals
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });

  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kEndSignals.size(); ++i) {
    struct sigaction previous {};
    if (sigaction(kEndSignals[i], nullptr, &previous) != 0) continue;
    // A terminal's interrupt and hang-up that the starter chose to ignore (nohup, a background
    // job) stay ignored; a termination request is always honoured.
    if (kEndSignals[i] != SIGTERM && previous.sa_handler == SIG_IGN) continue;
    gInstalled[i] = sigaction(kEndSignals[i], &action, &gPrevious[i]) == 0;
  }
  watching_ = true;
}

EndRequestWatch::~EndRequestWatch() {
  if (!watching_) return;
  for (size_t i = 0; i < kEndSignals.size(); ++i) {
    if (gInstalled[i]) sigaction(kEndSignals[i], &gPrevious[i], nullptr);
    gInstalled[i] = false;
  }
  delete notifier_;
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void EndRequestWatch::Drain() {
  char bytes[64];
  bool requested = false;
  while (read(gPipe[0], bytes, sizeof bytes) > 0) requested = true;
  if (requested && end_) end_();
}
