#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/memory_backend.h"

// Game memory for unit tests: sparse zero-filled regions at absolute 32-bit addresses.
// Unmapped addresses fail, a transfer that runs past a region's end fails whole, and every
// write through the backend is recorded so tests can prove that a refresh wrote nothing.
// Poke/Peek arrange and inspect memory directly and are not recorded.
class FakeGameMemory final : public MemoryBackend {
 public:
  struct WriteRecord {
    uint32_t address;
    std::string bytes;
  };

  void Map(uint32_t base, uint32_t size);
  // Every later call fails, as for a game that has exited.
  void SetGone(bool gone) { gone_ = gone; }
  // Every later call fails as for a game the system will not let us read.
  void SetAccessRefused(bool refused) { refused_ = refused; }
  // Reads touching [base, base + size) fail from now on while writes there still land: a value
  // the editor could not read at the moment it needed it.
  void RefuseReads(uint32_t base, uint32_t size) { unreadable_.push_back({base, size}); }
  // Writes touching [base, base + size) fail from now on (a page the game made read-only).
  void RefuseWrites(uint32_t base, uint32_t size) { unwritable_.push_back({base, size}); }
  // The start time the process reports; a game restarted under the same pid reports another.
  // Nothing while the game is gone.
  void SetStartTime(uint64_t startTime) { startTime_ = startTime; }

  void PokeBytes(uint32_t address, std::string_view bytes);
  void Poke32(uint32_t address, int32_t value);
  void PokeFloat(uint32_t address, float value);
  void Poke8(uint32_t address, uint8_t value);
  std::string PeekBytes(uint32_t address, size_t size) const;
  int32_t Peek32(uint32_t address) const;
  float PeekFloat(uint32_t address) const;
  uint8_t Peek8(uint32_t address) const;

  const std::vector<WriteRecord>& writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  int reads() const { return reads_; }
  uint64_t bytesRead() const { return bytes_read_; }

  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override;
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override;
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override;
  bool AccessRefused(int32_t) override { return refused_; }
  std::optional<uint64_t> ProcessStartTime(int32_t) override {
    if (gone_) return std::nullopt;
    return startTime_;
  }

 private:
  // The region wholly holding [address, address + size), or nullptr.
  std::string* Find(uint32_t address, size_t size, uint32_t* offset);
  const std::string* Find(uint32_t address, size_t size, uint32_t* offset) const;

  std::map<uint32_t, std::string> regions_;  // base -> bytes
  std::vector<WriteRecord> writes_;
  int reads_ = 0;
  uint64_t bytes_read_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> unreadable_;
  std::vector<std::pair<uint32_t, uint32_t>> unwritable_;  // base, size
  bool gone_ = false;
  bool refused_ = false;
  uint64_t startTime_ = 1;
};
