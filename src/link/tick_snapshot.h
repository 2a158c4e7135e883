#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  // `partlyMapped`, when given, remembers from one snapshot to the next the blocks that could
  // not be read whole (a static pointer beside unmapped memory), so their pages are read one
  // by one at once; it only saves the failing block read, never changes a value read.
  explicit TickSnapshot(const ProcessMemory* memory,
                        std::unordered_set<uint64_t>* partlyMapped = nullptr);
  ~TickSnapshot();
  TickSnapshot(const TickSnapshot&) = delete;
  TickSnapshot& operator=(const TickSnapshot&) = delete;

  static constexpr uint32_t kPageSize = 4096;
  // Pages are first read sixteen at a time: the game's records of one kind sit close together,
  // so one such block holds most of what a refresh reads in that part of memory. Where the block
  // cannot be read whole, the pages are read one by one.
  static constexpr uint32_t kBlockSize = 16 * kPageSize;

  // Copies `size` bytes at `address` from the pages, reading a page on first use. Nothing when
  // the read is not for the snapshot (larger than a page, or touching a page that could not be
  // read whole): the caller then reads directly, which gives the game's own answer.
  std::optional<bool> Serve(MemoryBackend& backend, int32_t pid, uint32_t address, void* out,
                            size_t size);
  void Forget();

 private:
  // The bytes of the page at `base`, or null when it cannot be read.
  const unsigned char* PageAt(MemoryBackend& backend, int32_t pid, uint32_t base);
  static uint64_t Key(int32_t pid, uint32_t base) {
    return (uint64_t{static_cast<uint32_t>(pid)} << 32) | base;
  }

  std::unordered_set<uint64_t>* partlyMapped_ = nullptr;
  const ProcessMemory* memory_ = nullptr;  // null when another snapshot was open already
  std::unordered_map<uint64_t, const unsigned char*> pages_;
  std::unordered_set<uint64_t> blocksTried_;
  std::vector<std::unique_ptr<unsigned char[]>> storage_;
};

// Timers that come due together (the refreshes, started together when the game is found) run
// in one pass of the event loop; a burst keeps one snapshot open from the first of them until
// the loop next waits, so they share their pages. The loop waits within microseconds of the
// pass, and any write drops the pages, so no value read is older than the pass.
class SnapshotBurst : public QObject {
 public:
  explicit SnapshotBurst(const ProcessMemory& memory, QObject* parent = nullptr)
      : QObject(parent), memory_(memory) {}
  const ProcessMemory& memory() const { return memory_; }
  // Opens the pass's snapshot unless one is open already.
  void Open();

 private:
  const ProcessMemory& memory_;
  std::unique_ptr<TickSnapshot> open_;
  std::unordered_set<uint64_t> partlyMapped_;
};
