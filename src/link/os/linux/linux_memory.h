#pragma once

#include <string_view>

#include "link/memory_backend.h"

// Memory of another process on Linux (the game runs under Wine as an ordinary process):
// process_vm_readv/writev on its pid, /proc/PID/maps for regions, and /proc/PID/mem for
// writes into mapped pages that are not writable, such as the game's code.
class LinuxMemory final : public MemoryBackend {
 public:
  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override;
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override;
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override;
  bool AccessRefused(int32_t pid) override;
  // Field 22 of /proc/PID/stat (clock ticks from boot to the process's start) with the boot
  // mixed in (WithBootId), as pids and start ticks come round again after a reboot.
  std::optional<uint64_t> ProcessStartTime(int32_t pid) override;
};

// The start time in the text of /proc/PID/stat, or nothing when the text is not such a line.
// The process name in parentheses may itself hold spaces and parentheses, so the fields are
// counted from the last ')'.
std::optional<uint64_t> StartTimeOfStatLine(std::string_view stat);

// Start ticks told apart across boots: `ticks` plus a 24-bit hash of the boot's id
// (/proc/sys/kernel/random/boot_id) in bits 40 and up, far above any count of ticks since a
// boot (2^40 ticks are centuries). Surrounding white space in the id does not count; an empty
// id (the system does not tell) leaves `ticks` as they are.
uint64_t WithBootId(uint64_t ticks, std::string_view bootId);
