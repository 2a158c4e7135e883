#include "fuzzed_game_memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kPageSize = 4096;
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
// A region runs at most this many pages either side of an address, so that a text read to the
// end of its region stays small.
constexpr uint64_t kMaxRegionPages = 4;

}  // namespace

FuzzedGameMemory::FuzzedGameMemory(std::string_view input) {
  const size_t maskBytes =
      input.size() < sizeof unmappedPages_ ? input.size() : sizeof unmappedPages_;
  std::memcpy(&unmappedPages_, input.data(), maskBytes);
  content_ = input.substr(maskBytes);
}

bool FuzzedGameMemory::Mapped(uint64_t page) const {
  return !content_.empty() && !((unmappedPages_ >> (page % 64)) & 1);
}

bool FuzzedGameMemory::Read(int32_t, uint32_t address, void* out, size_t size) {
  const uint64_t end = uint64_t{address} + size;
  if (end > kAddressSpace) return false;
  for (uint64_t page = address / kPageSize; size && page <= (end - 1) / kPageSize; ++page) {
    if (!Mapped(page)) return false;
  }
  // The content repeats from address 0 on: copied a run of it at a time.
  auto* bytes = static_cast<char*>(out);
  size_t at = address % content_.size();
  for (size_t done = 0; done < size;) {
    const size_t run = std::min(size - done, content_.size() - at);
    std::memcpy(bytes + done, content_.data() + at, run);
    done += run;
    at = 0;
  }
  return true;
}

bool FuzzedGameMemory::Write(int32_t, uint32_t, const void*, size_t) {
  ++writes_;
  return true;
}

std::optional<MemoryRegion> FuzzedGameMemory::RegionOf(int32_t, uint32_t address) {
  const uint64_t page = address / kPageSize;
  if (!Mapped(page)) return std::nullopt;
  uint64_t first = page;
  while (first > 0 && page - first < kMaxRegionPages && Mapped(first - 1)) --first;
  uint64_t last = page;
  while ((last + 1) * kPageSize < kAddressSpace && last - page < kMaxRegionPages &&
         Mapped(last + 1)) {
    ++last;
  }
  return MemoryRegion{first * kPageSize, (last - first + 1) * kPageSize};
}
