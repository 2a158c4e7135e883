#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// A memory region as the platform reports it: the span of mapped pages that holds an address.
// 64-bit so that a region ending exactly at 4 GiB is representable.
struct MemoryRegion {
  uint64_t base = 0;
  uint64_t size = 0;
  uint64_t end() const { return base + size; }
};

// The platform's access to another process's memory. Chosen once at start-up and handed
// to ProcessMemory; tests hand down a fake. Every call stands alone: no cache survives it (the
// Windows backend keeps only the game's process handle), so a process that exits between two
// calls simply makes the second fail.
// pid -1 means the calling process itself; ProcessMemory never passes pid 0.
class MemoryBackend {
 public:
  virtual ~MemoryBackend() = default;

  // Copies exactly `size` bytes from `address`; a partial transfer counts as a failure.
  virtual bool Read(int32_t pid, uint32_t address, void* out, size_t size) = 0;
  // Writes exactly `size` bytes, also into mapped pages that are not writable (code pages),
  // as the game's platform allows for a process we may debug.
  virtual bool Write(int32_t pid, uint32_t address, const void* data, size_t size) = 0;
  // The region holding `address`, or nothing when the address is not mapped.
  virtual std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) = 0;
  // True when the process exists but the system refuses us access to its memory (another user's
  // process, or a kernel that lets only a debugger's children be read).
  virtual bool AccessRefused(int32_t /*pid*/) { return false; }
  // When the system started the process, in its own unit (clock ticks since boot on Linux, the
  // creation time on Windows), or nothing when the process does not exist. With the pid it
  // names one process for good: a later process given the same pid starts at another time.
  virtual std::optional<uint64_t> ProcessStartTime(int32_t /*pid*/) { return std::nullopt; }
};
