#pragma once

#include <mutex>

#include "link/memory_backend.h"

// Memory of another process on Windows: ReadProcessMemory and WriteProcessMemory through one
// handle per game, opened with all access rights on first use and kept while the game runs. A
// call that fails on a handle whose process has ended closes it, so the next call opens the
// process that then has the pid (Windows never reuses a pid while a handle to its process is
// open, so a kept handle cannot reach a newer process by mistake).
//
// Reads first ask VirtualQueryEx whether every page is committed and accessible: Wine returns
// zeros rather than a failure for free memory, and a read there must fail as on Windows. A write
// into a committed page that is not writable (the game's code) lifts the page's protection with
// VirtualProtectEx for the write and puts it back afterwards. A write is done whole or not at
// all, also across regions: every region's protection is lifted before the first byte goes in,
// and a later failure (a write, or a protection that cannot be put back) puts the old bytes back.
class WindowsMemory final : public MemoryBackend {
 public:
  WindowsMemory() = default;
  ~WindowsMemory() override;
  WindowsMemory(const WindowsMemory&) = delete;
  WindowsMemory& operator=(const WindowsMemory&) = delete;

  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override;
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override;
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override;
  bool AccessRefused(int32_t pid) override;
  std::optional<uint64_t> ProcessStartTime(int32_t pid) override;

  // The access the game's handle is opened with (every right a debugger needs).
  static constexpr uint32_t kProcessAccess = 0x1F0FFF;

 private:
  // The handle for the pid (opened when missing), or null when the process cannot be opened.
  void* HandleFor(int32_t pid);
  // After a failed call: closes the kept handle when its process has ended.
  void ForgetIfEnded();
  void Close();

  std::mutex mutex_;
  int32_t pid_ = 0;  // the pid the kept handle belongs to; 0 when none is kept
  void* handle_ = nullptr;
};
