#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class MemoryBackend;
class ProcessMemory;

// One timer tick's reads served from whole pages of the game, each page read once. A refresh
// reads dozens of scattered fields (a member record, the party block, the world switches), and
// each field read is a system call to another process that costs far more than copying a
// page; with a snapshot open they cost one call per page touched. Nothing outlives the tick:
// the pages are dropped when the snapshot closes and whenever the editor writes to the game,
// so a read after a write sees the game again.
//
// Opened on the window thread around one tick; a snapshot opened while another is open leaves
// the outer one in charge.
class TickSnapshot {
 public:
  explicit TickSnapshot(const ProcessMemory* memory);
  ~TickSnapshot();
  TickSnapshot(const TickSnapshot&) = delete;
  TickSnapshot& operator=(const TickSnapshot&) = delete;

  static constexpr uint32_t kPageSize = 4096;

  // Copies `size` bytes at `address` from the pages, reading a page on first use. Nothing when
  // the read is not for the snapshot (larger than a page, or touching a page that could not be
  // read whole): the caller then reads directly, which gives the game's own answer.
  std::optional<bool> Serve(MemoryBackend& backend, int32_t pid, uint32_t address, void* out,
                            size_t size);
  void Forget() { pages_.clear(); }

 private:
  struct Page {
    bool readable = false;
    std::array<unsigned char, kPageSize> bytes;
  };
  const Page& PageAt(MemoryBackend& backend, int32_t pid, uint32_t base);

  const ProcessMemory* memory_ = nullptr;  // null when another snapshot was open already
  std::unordered_map<uint64_t, std::unique_ptr<Page>> pages_;
};
