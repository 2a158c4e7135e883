#include "link/tick_snapshot.h"

#include <cstring>

#include "link/memory_backend.h"
#include "link/process_memory.h"

TickSnapshot::TickSnapshot(const ProcessMemory* memory) {
  if (memory && !memory->snapshot_) {
    memory_ = memory;
    memory->snapshot_ = this;
  }
}

TickSnapshot::~TickSnapshot() {
  if (memory_) memory_->snapshot_ = nullptr;
}

const TickSnapshot::Page& TickSnapshot::PageAt(MemoryBackend& backend, int32_t pid, uint32_t base) {
  const uint64_t key = (uint64_t{static_cast<uint32_t>(pid)} << 32) | base;
  std::unique_ptr<Page>& page = pages_[key];
  if (!page) {
    page = std::make_unique<Page>();
    page->readable = backend.Read(pid, base, page->bytes.data(), kPageSize);
  }
  return *page;
}

std::optional<bool> TickSnapshot::Serve(MemoryBackend& backend, int32_t pid, uint32_t address,
                                        void* out, size_t size) {
  if (size == 0 || size > kPageSize) return std::nullopt;
  const uint32_t firstBase = address - address % kPageSize;
  const uint64_t end = uint64_t{address} + size;
  const Page& first = PageAt(backend, pid, firstBase);
  if (!first.readable) return std::nullopt;
  const size_t inFirst =
      static_cast<size_t>(std::min<uint64_t>(end, uint64_t{firstBase} + kPageSize) - address);
  std::memcpy(out, first.bytes.data() + (address - firstBase), inFirst);
  if (inFirst == size) return true;
  const Page& second = PageAt(backend, pid, firstBase + kPageSize);
  if (!second.readable) return std::nullopt;
  std::memcpy(static_cast<unsigned char*>(out) + inFirst, second.bytes.data(), size - inFirst);
  return true;
}
