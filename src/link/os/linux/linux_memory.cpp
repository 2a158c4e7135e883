#include "link/os/linux/linux_memory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr uint64_t kPageSize = 4096;

// pid -1 stands for this process; the kernel calls take the real pid.
pid_t RealPid(int32_t pid) {
  return pid == -1 ? getpid() : static_cast<pid_t>(pid);
}

std::string ProcPath(pid_t pid, const char* leaf) {
  return "/proc/" + std::to_string(pid) + "/" + leaf;
}

// Walks /proc/PID/maps and calls `visit(start, end, readable)` for each mapping until it returns
// false.
template <typename Visit>
bool ForEachMapping(pid_t pid, Visit visit) {
  const int fd = open(ProcPath(pid, "maps").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  std::string pending;
  bool more = true;
  ssize_t got;
  while (more && (got = read(fd, buffer, sizeof buffer)) > 0) {
    pending.append(buffer, static_cast<size_t>(got));
    size_t line_start = 0;
    for (size_t nl; more && (nl = pending.find('\n', line_start)) != std::string::npos;
         line_start = nl + 1) {
      unsigned long long start = 0, end = 0;
      char read_permission = '-';
      if (std::sscanf(pending.c_str() + line_start, "%llx-%llx %c", &start, &end,
                      &read_permission) == 3) {
        more = visit(uint64_t{start}, uint64_t{end}, read_permission == 'r');
      }
    }
    pending.erase(0, line_start);
  }
  close(fd);
  return true;
}

enum class Access { Any, Readable };

// True when every byte of [address, address + size) lies in some mapping (a readable one, when
// asked).
bool FullyMapped(pid_t pid, uint64_t address, uint64_t size, Access access = Access::Any) {
  uint64_t covered_to = address;
  const uint64_t end = address + size;
  ForEachMapping(pid, [&](uint64_t start, uint64_t stop, bool readable) {
    const bool counts = access == Access::Any || readable;
    if (counts && start <= covered_to && covered_to < stop) covered_to = stop;
    return covered_to < end && start <= covered_to;
  });
  return covered_to >= end;
}

bool WriteThroughProcMem(pid_t pid, uint32_t address, const void* data, size_t size) {
  const int fd = open(ProcPath(pid, "mem").c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t written = pwrite(fd, data, size, static_cast<off_t>(address));
  close(fd);
  return written == static_cast<ssize_t>(size);
}

}  // namespace

bool LinuxMemory::Read(int32_t pid, uint32_t address, void* out, size_t size) {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
  return process_vm_readv(RealPid(pid), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool LinuxMemory::Write(int32_t pid, uint32_t address, const void* data, size_t size) {
  const pid_t real = RealPid(pid);
  // A write that crosses a page boundary could land half in memory and half in a hole; the
  // kernel would then have written the first part. Refuse it whole unless every byte is mapped
  // (checked only for such writes, so the usual small write costs one system call).
  const bool crosses_page = (address % kPageSize) + size > kPageSize;
  if (crosses_page && !FullyMapped(real, address, size)) return false;
  iovec local{const_cast<void*>(data), size};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
  const ssize_t written = process_vm_writev(real, &local, 1, &remote, 1, 0);
  if (written == static_cast<ssize_t>(size)) return true;
  // A fault on memory that is mapped means a page without write permission (the game's
  // code); the game's platform writes there for a debugger, and so does /proc/PID/mem.
  // Unmapped memory, a vanished process or a refused permission stay failures, and so do pages
  // without any access (Wine reserves large ones): the game's platform refuses those too, while
  // /proc/PID/mem would write into them.
  const bool faulted = written >= 0 || errno == EFAULT;
  if (!faulted || !FullyMapped(real, address, size, Access::Readable)) return false;
  return WriteThroughProcMem(real, address, data, size);
}

bool LinuxMemory::AccessRefused(int32_t pid) {
  // The kernel checks the right to trace before it looks at any address, so a read of one byte
  // from address 0 fails with EPERM when access is refused and with EFAULT otherwise.
  char byte;
  iovec local{&byte, 1};
  iovec remote{nullptr, 1};
  return process_vm_readv(RealPid(pid), &local, 1, &remote, 1, 0) < 0 && errno == EPERM;
}

std::optional<MemoryRegion> LinuxMemory::RegionOf(int32_t pid, uint32_t address) {
  std::optional<MemoryRegion> found;
  ForEachMapping(RealPid(pid), [&](uint64_t start, uint64_t end, bool) {
    if (start <= address && address < end) found = MemoryRegion{start, end - start};
    return !found && start <= address;
  });
  return found;
}

std::optional<uint64_t> StartTimeOfStatLine(std::string_view stat) {
  const size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  // After the name: field 3 (the state) onwards; the start time is field 22.
  std::string_view rest = stat.substr(close + 1);
  for (int field = 3; field <= 22; ++field) {
    const size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(begin);
    const size_t end = std::min(rest.find(' '), rest.size());
    if (field == 22) {
      uint64_t ticks = 0;
      const auto [last, error] = std::from_chars(rest.data(), rest.data() + end, ticks);
      if (error != std::errc() || last != rest.data() + end) return std::nullopt;
      return ticks;
    }
    rest.remove_prefix(end);
  }
  return std::nullopt;
}

uint64_t WithBootId(uint64_t ticks, std::string_view bootId) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = bootId.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return ticks;
  bootId = bootId.substr(first, bootId.find_last_not_of(kSpace) - first + 1);
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : bootId) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  const uint64_t folded = (hash ^ (hash >> 24)) & 0xFFFFFFu;
  return ticks + (folded << 40);
}

namespace {

// This boot's id, read once: it cannot change while the editor runs.
const std::string& BootId() {
  static const std::string id = [] {
    std::string text;
    const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[128];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    if (got > 0) text.assign(buffer, static_cast<size_t>(got));
    return text;
  }();
  return id;
}

}  // namespace

std::optional<uint64_t> LinuxMemory::ProcessStartTime(int32_t pid) {
  const int fd = open(ProcPath(RealPid(pid), "stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got <= 0) return std::nullopt;
  const auto ticks = StartTimeOfStatLine(std::string_view(buffer, static_cast<size_t>(got)));
  if (!ticks) return std::nullopt;
  return WithBootId(*ticks, BootId());
}
