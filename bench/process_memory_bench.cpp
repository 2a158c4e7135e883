// Cost of the typed memory operations against a second process, beside the bare system call
// they stand on, and of the region-text read on a small and a 16 MiB region.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "link/os/linux/linux_memory.h"
#include "link/process_memory.h"

namespace {

constexpr uint32_t kSmall = 0x31000000;  // one page
constexpr uint32_t kLarge = 0x32000000;  // 16 MiB
constexpr size_t kLargeSize = size_t{16} << 20;

void* Fixed(uint32_t address, size_t size) {
  void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
  void* got = mmap(want, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  return got == want ? got : nullptr;
}

// A child that holds the mappings (inherited across fork) and sleeps until the end.
struct Target {
  Target() {
    if (!Fixed(kSmall, 4096) || !Fixed(kLarge, kLargeSize)) std::abort();
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(kSmall)), "V1.04", 6);
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(kLarge)), "V1.04", 6);
    // Touch the large region so its pages exist in the child as a game's would.
    std::memset(reinterpret_cast<char*>(static_cast<uintptr_t>(kLarge)) + 6, 'x', kLargeSize - 6);
    pid = fork();
    if (pid == 0) {
      pause();
      _exit(0);
    }
  }
  ~Target() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

Target& target() {
  static Target t;
  return t;
}

void BareProcessVmReadv(benchmark::State& state) {
  const pid_t pid = target().pid;
  int32_t value = 0;
  for (auto _ : state) {
    iovec local{&value, 4};
    iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(kSmall)), 4};
    benchmark::DoNotOptimize(process_vm_readv(pid, &local, 1, &remote, 1, 0));
  }
}
BENCHMARK(BareProcessVmReadv);

void ReadInt32(benchmark::State& state) {
  LinuxMemory backend;
  ProcessMemory memory(backend);
  const pid_t pid = target().pid;
  for (auto _ : state) benchmark::DoNotOptimize(memory.ReadInt32(pid, kSmall));
}
BENCHMARK(ReadInt32);

void BareProcessVmWritev(benchmark::State& state) {
  const pid_t pid = target().pid;
  int32_t value = 7;
  for (auto _ : state) {
    iovec local{&value, 4};
    iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(kSmall + 8)), 4};
    benchmark::DoNotOptimize(process_vm_writev(pid, &local, 1, &remote, 1, 0));
  }
}
BENCHMARK(BareProcessVmWritev);

void WriteInt32(benchmark::State& state) {
  LinuxMemory backend;
  ProcessMemory memory(backend);
  const pid_t pid = target().pid;
  for (auto _ : state) benchmark::DoNotOptimize(memory.WriteInt32(pid, kSmall + 8, 7));
}
BENCHMARK(WriteInt32);

void ReadRegionText(benchmark::State& state) {
  LinuxMemory backend;
  ProcessMemory memory(backend);
  const pid_t pid = target().pid;
  const uint32_t address = state.range(0) == 0 ? kSmall : kLarge;
  for (auto _ : state) benchmark::DoNotOptimize(memory.ReadRegionText(pid, address));
  state.SetLabel(state.range(0) == 0 ? "4 KiB region" : "16 MiB region");
}
BENCHMARK(ReadRegionText)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
