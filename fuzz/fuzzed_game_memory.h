#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/memory_backend.h"

// Game memory made of a fuzzer's input: every address is readable except on the pages the
// input leaves unmapped, and its bytes are the input's bytes, repeated over the whole 4 GiB.
// Pointers read from it therefore lead anywhere, including nowhere. Every write is counted:
// loading a record must never write.
class FuzzedGameMemory final : public MemoryBackend {
 public:
  // The first eight bytes choose which pages (page number modulo 64) are unmapped; the rest is
  // the memory's content. With no content left every read fails.
  explicit FuzzedGameMemory(std::string_view input);

  bool Read(int32_t pid, uint32_t address, void* out, size_t size) override;
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size) override;
  std::optional<MemoryRegion> RegionOf(int32_t pid, uint32_t address) override;

  int writes() const { return writes_; }

 private:
  bool Mapped(uint64_t page) const;

  uint64_t unmappedPages_ = 0;
  std::string_view content_;
  int writes_ = 0;
};
