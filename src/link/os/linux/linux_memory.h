#pragma once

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
};
