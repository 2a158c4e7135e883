/*
 * Runs Xvfb as a child process and learns its display number over a pipe, whose first line also
 * signals that the server is ready. The pipe, log and null input belong to the constructor and
 * close when it ends; the child process lives on in the server_ member.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "line_reader.h"

namespace test_support {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);

// What the server wrote to its error output, for the failure message.
std::string ReadLog(int fd) {
  std::string log;
  char chunk[1024];
  // The server writes through the same open file and shares its offset, so reading needs a rewind
  // first.
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) log.append(chunk, n);
  return log;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    // Keeps the destructor from closing a number that may since belong to another file.
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

bool XvfbServer::Installed() {
  return ProgramOnPath("Xvfb");
}

XvfbServer::XvfbServer() {
  // With -displayfd the server picks a free display number and writes it, with a newline, to the
  // descriptor once it accepts connections.
  int number_pipe[2];
  if (pipe2(number_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  Descriptor number_in(number_pipe[0]);
  Descriptor number_out(number_pipe[1]);
  Descriptor log(memfd_create("xvfb-log", MFD_CLOEXEC));
  Descriptor null_in(open("/dev/null", O_RDONLY | O_CLOEXEC));

  SpawnRequest request;
  request.argv = {"Xvfb",      "-displayfd",   std::to_string(number_out.get()),
                  "-nolisten", "tcp",          "-screen",
                  "0",         "1280x1024x24", "-noreset"};
  request.stdin_fd = null_in.get();
  request.stdout_fd = log.get();
  request.stderr_fd = log.get();
  // Every descriptor here is close-on-exec, so the one named in the arguments must be passed on
  // explicitly.
  request.inherited_fds = {number_out.get()};
  server_.emplace(request);
  // While this write end stays open, a server that dies early causes no end of file, and the read
  // would wait out the full 20 seconds.
  number_out.reset();

  LineReader reader(number_in.get());
  const std::optional<std::string> number = reader.Next(kStartLimit);
  if (!number || number->empty()) {
    // Stopped before the log is read, as its writes would move the shared offset.
    server_->Stop();
    throw std::runtime_error("Xvfb did not start:\n" + ReadLog(log.get()));
  }
  display_ = ":" + *number;
}

XvfbServer::~XvfbServer() = default;

}  // namespace test_support
