#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/memory_backend.h"

class TickSnapshot;
class WriteJournal;

// Typed reads and writes in the game process. Game values are little-endian: 32-bit and
// 16-bit integers signed, bytes unsigned, floats IEEE single precision. A read that fails
// returns its fallback, a write that fails returns 0; nothing is ever reported otherwise,
// so pages behave exactly as when no game is attached (pid 0 always fails).
// Addresses are 32-bit; a value whose bytes would run past 0xFFFFFFFF is a failure.
//
// Every write goes through here, and with a journal set each write is handed to the journal,
// which keeps the bytes it replaces (write_journal.h) and passes it on to the backend; block
// reads are shown to it too, so that a bulk walk's writes take their old bytes from the block.
class ProcessMemory {
 public:
  explicit ProcessMemory(MemoryBackend& backend, WriteJournal* journal = nullptr)
      : backend_(backend), journal_(journal) {}

  int32_t ReadInt32(int32_t pid, uint32_t address, int32_t fallback = -1) const;
  // The fallback is taken as 16 bits, as the value itself.
  int16_t ReadInt16(int32_t pid, uint32_t address, int32_t fallback = -1) const;
  uint8_t ReadByte(int32_t pid, uint32_t address, uint8_t fallback = 0) const;
  float ReadFloat(int32_t pid, uint32_t address, float fallback = -1.0f) const;
  // The bytes from `address` up to the first zero byte, never past the end of the region
  // that holds the address; empty when the address is unmapped or unreadable.
  std::string ReadRegionText(int32_t pid, uint32_t address) const;
  // Copies `size` bytes from `address` in one read, for walks over a whole record or table.
  // False when any byte could not be read; `out` is then not to be trusted.
  bool ReadBlock(int32_t pid, uint32_t address, void* out, size_t size) const;

  int WriteInt32(int32_t pid, uint32_t address, int32_t value) const;
  int WriteInt16(int32_t pid, uint32_t address, int32_t value) const;  // low 16 bits
  int WriteByte(int32_t pid, uint32_t address, int32_t value) const;   // low 8 bits
  int WriteFloat(int32_t pid, uint32_t address, float value) const;
  // Writes the first `length` bytes of `bytes`, all of them when `length` is 0. A length
  // beyond the bytes given writes nothing and fails rather than sending stray memory.
  int WriteBytes(int32_t pid, uint32_t address, std::string_view bytes, size_t length = 0) const;
  // Writes the text and one terminating zero; bytes after the terminator stay as they were.
  int WriteText(int32_t pid, uint32_t address, std::string_view text) const;

  MemoryBackend& backend() const { return backend_; }
  WriteJournal* journal() const { return journal_; }
  void setJournal(WriteJournal* journal) { journal_ = journal; }

 private:
  friend class TickSnapshot;
  friend class SnapshotBurst;
  bool Read(int32_t pid, uint32_t address, void* out, size_t size) const;
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) const;

  MemoryBackend& backend_;
  mutable TickSnapshot* snapshot_ = nullptr;  // open during a refresh tick
  WriteJournal* journal_;
};

// The 32-bit word at `address` when it could be read, none otherwise. For pointers and for
// values a write is computed from: the fallback of ReadInt32 would lead the write to an address
// built from -1, or to a value built from it.
std::optional<uint32_t> ReadCheckedWord(const ProcessMemory& memory, int32_t pid, uint32_t address);

// True when the game-mode word reads 6, the battle mode.
bool IsInBattle(const ProcessMemory& memory, int32_t pid);

// Hexadecimal text to a 32-bit value: a missing lower-case "0x" prefix is added, hex digits
// are read after it up to the first other character, and no digit at all gives 0.
// "2a4", "2A4" and "0x2A4" give 676; "0X2A4" gets a second prefix and gives 0.
int32_t HexToInt(std::string_view text);
// Upper-case hex of the value taken as unsigned, shortest form, or 8 digits when padded.
std::string IntToHex(int32_t value, bool pad = false);
