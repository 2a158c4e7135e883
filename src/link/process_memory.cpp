#include "link/process_memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "link/game_address_table.h"
#include "link/tick_snapshot.h"
#include "link/write_journal.h"

namespace {

constexpr uint64_t kAddressSpaceEnd = uint64_t{1} << 32;

// Region texts are short (version text, names); read them a piece at a time so that a text at
// the start of a large region does not copy the whole region on every call.
constexpr size_t kFirstTextChunk = 64;
constexpr size_t kTextChunk = 4096;
constexpr uint64_t kPageSize = 4096;
constexpr size_t kPointerBlockSize = 16;

bool FitsAddressSpace(uint32_t address, size_t size) {
  return uint64_t{address} + size <= kAddressSpaceEnd;
}

template <typename T>
T FromLittleEndian(const std::array<unsigned char, sizeof(T)>& bytes) {
  static_assert(std::endian::native == std::endian::little);
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

}  // namespace

bool ProcessMemory::Read(int32_t pid, uint32_t address, void* out, size_t size) const {
  if (pid == 0 || size == 0 || !FitsAddressSpace(address, size)) return false;
  if (snapshot_) {
    if (const auto served = snapshot_->Serve(backend_, pid, address, out, size)) return *served;
  }
  return backend_.Read(pid, address, out, size);
}

bool ProcessMemory::Write(int32_t pid, uint32_t address, const void* data, size_t size) const {
  if (pid == 0 || size == 0 || !FitsAddressSpace(address, size)) return false;
  if (snapshot_) snapshot_->Forget();
  if (journal_) return journal_->Write(pid, address, data, size);
  return backend_.Write(pid, address, data, size);
}

bool ProcessMemory::ReadBlock(int32_t pid, uint32_t address, void* out, size_t size) const {
  if (!Read(pid, address, out, size)) return false;
  if (journal_) {
    journal_->NoteBlockRead(pid, address, out, size);
    // A few words read at once are a pointer or a pair of them (an array's begin and end).
    if (size <= kPointerBlockSize) {
      for (size_t at = 0; at + 4 <= size; at += 4) {
        uint32_t word;
        std::memcpy(&word, static_cast<const char*>(out) + at, 4);
        journal_->NotePointer(pid, address + static_cast<uint32_t>(at), word);
      }
    }
  }
  return true;
}

int32_t ProcessMemory::ReadInt32(int32_t pid, uint32_t address, int32_t fallback) const {
  std::array<unsigned char, 4> bytes;
  if (!Read(pid, address, bytes.data(), bytes.size())) return fallback;
  const auto value = FromLittleEndian<int32_t>(bytes);
  // Any word may be a pointer the next write is built from; the journal keeps those that could
  // be one, so that a restore can tell whether the place still means what it meant.
  if (journal_) journal_->NotePointer(pid, address, static_cast<uint32_t>(value));
  return value;
}

int16_t ProcessMemory::ReadInt16(int32_t pid, uint32_t address, int32_t fallback) const {
  std::array<unsigned char, 2> bytes;
  return Read(pid, address, bytes.data(), bytes.size()) ? FromLittleEndian<int16_t>(bytes)
                                                        : static_cast<int16_t>(fallback);
}

uint8_t ProcessMemory::ReadByte(int32_t pid, uint32_t address, uint8_t fallback) const {
  uint8_t byte;
  return Read(pid, address, &byte, 1) ? byte : fallback;
}

float ProcessMemory::ReadFloat(int32_t pid, uint32_t address, float fallback) const {
  std::array<unsigned char, 4> bytes;
  return Read(pid, address, bytes.data(), bytes.size()) ? FromLittleEndian<float>(bytes) : fallback;
}

std::string ProcessMemory::ReadRegionText(int32_t pid, uint32_t address) const {
  if (pid == 0) return {};
  // Most texts are short: one read up to the end of the address's page (a page never spans
  // two regions) settles them without asking the platform for the region, which costs far
  // more than the read. A text that runs on, or a read that fails, takes the region walk.
  {
    const size_t toPageEnd = kPageSize - address % kPageSize;
    const size_t size = std::min(kFirstTextChunk, toPageEnd);
    char chunk[kFirstTextChunk];
    if (backend_.Read(pid, address, chunk, size)) {
      if (const char* zero = static_cast<const char*>(std::memchr(chunk, 0, size))) {
        return std::string(chunk, static_cast<size_t>(zero - chunk));
      }
    }
  }
  const auto region = backend_.RegionOf(pid, address);
  if (!region || address < region->base || address >= region->end()) return {};
  const uint64_t end = std::min(region->end(), kAddressSpaceEnd);

  std::string text;
  char chunk[kTextChunk];
  uint64_t at = address;
  size_t want = kFirstTextChunk;
  while (at < end) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(want, end - at));
    if (!backend_.Read(pid, static_cast<uint32_t>(at), chunk, size)) return {};
    const char* zero = static_cast<const char*>(std::memchr(chunk, 0, size));
    if (zero) return text.append(chunk, static_cast<size_t>(zero - chunk));
    text.append(chunk, size);
    at += size;
    want = kTextChunk;
  }
  return text;
}

int ProcessMemory::WriteInt32(int32_t pid, uint32_t address, int32_t value) const {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  return WriteBytes(pid, address, std::string_view(bytes, 4));
}

int ProcessMemory::WriteInt16(int32_t pid, uint32_t address, int32_t value) const {
  const auto low = static_cast<int16_t>(value);
  char bytes[2];
  std::memcpy(bytes, &low, 2);
  return WriteBytes(pid, address, std::string_view(bytes, 2));
}

int ProcessMemory::WriteByte(int32_t pid, uint32_t address, int32_t value) const {
  const char byte = static_cast<char>(value & 0xFF);
  return WriteBytes(pid, address, std::string_view(&byte, 1));
}

int ProcessMemory::WriteFloat(int32_t pid, uint32_t address, float value) const {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  return WriteBytes(pid, address, std::string_view(bytes, 4));
}

int ProcessMemory::WriteBytes(int32_t pid, uint32_t address, std::string_view bytes,
                              size_t length) const {
  if (length == 0) length = bytes.size();
  if (length > bytes.size()) return 0;
  return Write(pid, address, bytes.data(), length) ? 1 : 0;
}

int ProcessMemory::WriteText(int32_t pid, uint32_t address, std::string_view text) const {
  std::string terminated(text);
  terminated.push_back('\0');
  return WriteBytes(pid, address, terminated);
}

std::optional<uint32_t> ReadCheckedWord(const ProcessMemory& memory, int32_t pid,
                                        uint32_t address) {
  std::array<unsigned char, 4> bytes;
  if (!memory.ReadBlock(pid, address, bytes.data(), bytes.size())) return std::nullopt;
  uint32_t word;
  std::memcpy(&word, bytes.data(), sizeof word);
  return word;
}

bool IsInBattle(const ProcessMemory& memory, int32_t pid) {
  return memory.ReadInt32(pid, kGameModeAddress) == kBattleGameMode;
}

int32_t HexToInt(std::string_view text) {
  std::string_view digits = text.substr(0, 2) == "0x" ? text.substr(2) : text;
  uint32_t value = 0;
  for (const char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);
}

std::string IntToHex(int32_t value, bool pad) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<uint32_t>(value);
  std::string hex;
  do {
    hex.insert(hex.begin(), kDigits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  if (pad && hex.size() < 8) hex.insert(0, 8 - hex.size(), '0');
  return hex;
}
