/*
 * Small reads of the game's memory are answered from cached pages. Serve splits a request at the
 * page boundary and asks PageAt for each part; PageAt tries the surrounding 64 KiB block once,
 * then the single page. The pointers in pages_ lead into buffers that storage_ owns, so Forget
 * drops both together and hands buffers to a pool for later snapshots. SnapshotBurst keeps one
 * snapshot open until the event loop is about to wait.
 */
#include "link/tick_snapshot.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <cstring>

#include "link/memory_backend.h"
#include "link/process_memory.h"

namespace {

// Buffers of whole blocks, kept from one snapshot to the next so that a refresh every second
// does not ask the system for memory every second. Snapshots live on one thread at a time.
constexpr size_t kPooledBuffers = 32;
thread_local std::vector<std::unique_ptr<unsigned char[]>> pool;

std::unique_ptr<unsigned char[]> TakeBuffer() {
  if (pool.empty()) return std::make_unique<unsigned char[]>(TickSnapshot::kBlockSize);
  auto buffer = std::move(pool.back());
  pool.pop_back();
  return buffer;
}

}  // namespace

TickSnapshot::TickSnapshot(const ProcessMemory* memory, std::unordered_set<uint64_t>* partlyMapped)
    : partlyMapped_(partlyMapped) {
  // A nested snapshot keeps memory_ null, so its destructor cannot unregister the outer one.
  if (memory && !memory->snapshot_) {
    memory_ = memory;
    memory->snapshot_ = this;
  }
}

TickSnapshot::~TickSnapshot() {
  Forget();
  if (memory_) memory_->snapshot_ = nullptr;
}

void TickSnapshot::Forget() {
  pages_.clear();
  blocksTried_.clear();
  for (auto& buffer : storage_) {
    // At most 32 buffers of 64 KiB, 2 MiB a thread, are kept; clear() below frees the rest.
    if (pool.size() < kPooledBuffers) pool.push_back(std::move(buffer));
  }
  storage_.clear();
}

const unsigned char* TickSnapshot::PageAt(MemoryBackend& backend, int32_t pid, uint32_t base) {
  if (const auto found = pages_.find(Key(pid, base)); found != pages_.end()) return found->second;
  const uint32_t blockBase = base - base % kBlockSize;
  const uint64_t blockKey = Key(pid, blockBase);
  const bool partlyMapped = partlyMapped_ && partlyMapped_->count(blockKey);
  // insert reports true only for a block not tried since the last Forget, so a failed block read
  // is not repeated for its other pages.
  if (!partlyMapped && blocksTried_.insert(blockKey).second) {
    auto block = TakeBuffer();
    if (backend.Read(pid, blockBase, block.get(), kBlockSize)) {
      for (uint32_t page = 0; page < kBlockSize; page += kPageSize) {
        pages_[Key(pid, blockBase + page)] = block.get() + page;
      }
      storage_.push_back(std::move(block));
      return pages_[Key(pid, base)];
    }
    storage_.push_back(std::move(block));  // back to the pool with the rest
    if (partlyMapped_) partlyMapped_->insert(blockKey);
  }
  auto page = TakeBuffer();
  // A page that fails is stored as null, so asking again costs no second read.
  const unsigned char*& bytes = pages_[Key(pid, base)];
  bytes = backend.Read(pid, base, page.get(), kPageSize) ? page.get() : nullptr;
  storage_.push_back(std::move(page));
  return bytes;
}

std::optional<bool> TickSnapshot::Serve(MemoryBackend& backend, int32_t pid, uint32_t address,
                                        void* out, size_t size) {
  if (size == 0 || size > kPageSize) return std::nullopt;
  const uint32_t firstBase = address - address % kPageSize;
  const uint64_t end = uint64_t{address} + size;
  const unsigned char* first = PageAt(backend, pid, firstBase);
  if (!first) return std::nullopt;
  // Four bytes at 0x1FFE: the first page ends at 0x2000, so inFirst is 2 and the other two come
  // from the next page.
  const auto inFirst =
      static_cast<size_t>(std::min<uint64_t>(end, uint64_t{firstBase} + kPageSize) - address);
  std::memcpy(out, first + (address - firstBase), inFirst);
  if (inFirst == size) return true;
  const unsigned char* second = PageAt(backend, pid, firstBase + kPageSize);
  if (!second) return std::nullopt;
  std::memcpy(static_cast<unsigned char*>(out) + inFirst, second, size - inFirst);
  return true;
}

void SnapshotBurst::Open() {
  if (open_ || memory_.snapshot_) return;
  auto* dispatcher = QAbstractEventDispatcher::instance();
  // Without a dispatcher no aboutToBlock would come to close the snapshot.
  if (!dispatcher) return;
  open_ = std::make_unique<TickSnapshot>(&memory_, &partlyMapped_);
  connect(
      dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { open_.reset(); },
      Qt::SingleShotConnection);
}
