/*
 * Checks a block's bounds, then fills a string with one backend read.
 */
#include "link/memory_block.h"

#include "link/process_memory.h"

std::optional<std::string> ReadMemoryBlock(const ProcessMemory& memory, int32_t pid,
                                           uint32_t address, size_t size) {
  constexpr uint64_t kAddressSpaceEnd = uint64_t{1} << 32;
  // Summed in 64 bits: address 0xFFFFFFF0 with size 16 passes, with 17 fails.
  if (pid == 0 || size == 0 || uint64_t{address} + size > kAddressSpaceEnd) return std::nullopt;
  std::string bytes(size, '\0');
  if (!memory.backend().Read(pid, address, bytes.data(), size)) return std::nullopt;
  return bytes;
}
