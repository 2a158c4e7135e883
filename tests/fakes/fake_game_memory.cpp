/*
 * Keeps a pretend process memory as byte strings keyed by base address. The poke and peek calls
 * reach the bytes whatever failure state is set, and throw outside the regions. Read, Write and
 * RegionOf use the same lookup but report failure through their result, and fail while gone_ or
 * refused_ is set.
 */
#include "fake_game_memory.h"

#include <cstring>
#include <stdexcept>
#include <utility>

// Mapping the same base again replaces its bytes with zeros.
void FakeGameMemory::Map(uint32_t base, uint32_t size) {
  regions_[base] = std::string(size, '\0');
}

// The range must fit in one region, as neighbours are not joined. In a 16-byte region at 0x1000, 4
// bytes at 0x100C fit (12 + 4 = 16), but at 0x100D they do not. On failure *offset stays unset.
const std::string* FakeGameMemory::Find(uint32_t address, size_t size, uint32_t* offset) const {
  auto it = regions_.upper_bound(address);
  // upper_bound finds the first region starting past the address, so the candidate is the one
  // before it.
  if (it == regions_.begin()) return nullptr;
  --it;
  const uint64_t local = uint64_t{address} - it->first;
  if (local + size > it->second.size()) return nullptr;
  *offset = static_cast<uint32_t>(local);
  return &it->second;
}

std::string* FakeGameMemory::Find(uint32_t address, size_t size, uint32_t* offset) {
  return const_cast<std::string*>(std::as_const(*this).Find(address, size, offset));
}

void FakeGameMemory::PokeBytes(uint32_t address, std::string_view bytes) {
  uint32_t offset;
  std::string* region = Find(address, bytes.size(), &offset);
  if (!region) throw std::out_of_range("poke outside the fake's regions");
  region->replace(offset, bytes.size(), bytes);
}

void FakeGameMemory::Poke32(uint32_t address, int32_t value) {
  PokeBytes(address, std::string_view(reinterpret_cast<const char*>(&value), 4));
}
void FakeGameMemory::PokeFloat(uint32_t address, float value) {
  PokeBytes(address, std::string_view(reinterpret_cast<const char*>(&value), 4));
}
void FakeGameMemory::Poke8(uint32_t address, uint8_t value) {
  PokeBytes(address, std::string_view(reinterpret_cast<const char*>(&value), 1));
}

std::string FakeGameMemory::PeekBytes(uint32_t address, size_t size) const {
  uint32_t offset;
  const std::string* region = Find(address, size, &offset);
  if (!region) throw std::out_of_range("peek outside the fake's regions");
  return region->substr(offset, size);
}

int32_t FakeGameMemory::Peek32(uint32_t address) const {
  int32_t value;
  // The temporary string lives until the end of this statement, long enough for the copy.
  std::memcpy(&value, PeekBytes(address, 4).data(), 4);
  return value;
}
float FakeGameMemory::PeekFloat(uint32_t address) const {
  float value;
  std::memcpy(&value, PeekBytes(address, 4).data(), 4);
  return value;
}
uint8_t FakeGameMemory::Peek8(uint32_t address) const {
  return static_cast<uint8_t>(PeekBytes(address, 1)[0]);
}

bool FakeGameMemory::Read(int32_t, uint32_t address, void* out, size_t size) {
  // Counted before the checks, so failed reads count too.
  ++reads_;
  bytes_read_ += size;
  uint32_t offset;
  const std::string* region = gone_ || refused_ ? nullptr : Find(address, size, &offset);
  if (!region) return false;
  for (const auto& [base, length] : unreadable_) {
    // One shared byte fails the whole read and leaves out untouched. The 64-bit sums keep a range
    // ending at 4 GiB from wrapping to 0.
    if (uint64_t{address} < uint64_t{base} + length && uint64_t{base} < uint64_t{address} + size) {
      return false;
    }
  }
  std::memcpy(out, region->data() + offset, size);
  return true;
}

bool FakeGameMemory::Write(int32_t, uint32_t address, const void* data, size_t size) {
  uint32_t offset;
  std::string* region = gone_ || refused_ ? nullptr : Find(address, size, &offset);
  if (!region) return false;
  for (const auto& [base, length] : unwritable_) {
    if (uint64_t{address} < uint64_t{base} + length && uint64_t{base} < uint64_t{address} + size) {
      return false;
    }
  }
  std::memcpy(region->data() + offset, data, size);
  // Logs writes that landed, in order; pokes bypass this log.
  writes_.push_back({address, std::string(static_cast<const char*>(data), size)});
  return true;
}

std::optional<MemoryRegion> FakeGameMemory::RegionOf(int32_t, uint32_t address) {
  uint32_t offset;
  const std::string* region = gone_ || refused_ ? nullptr : Find(address, 1, &offset);
  if (!region) return std::nullopt;
  return MemoryRegion{uint64_t{address} - offset, region->size()};
}
