/*
 * Reserves the game's fixed address ranges in this process and later locks the code part of the
 * image. MapGameMemory must succeed first, and the pages it gives are zero-filled and writable.
 * Code bytes have to be written before SealGameCode, because a plain store there faults
 * afterwards. Both return false and put the reason in *error.
 */
#include "game_memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>

namespace sim {
namespace {

struct FixedRange {
  layout::Address begin;
  layout::Address end;
};

// Each begin is a page multiple, which a fixed mapping requires; end is exclusive.
constexpr FixedRange kRanges[] = {
    {layout::kImageBegin, layout::kImageEnd},
    {layout::kStaticDataBegin, layout::kStaticDataEnd},
    {layout::kEffectVolumePage, layout::kEffectVolumePage + layout::kPageSize},
    {layout::kMusicVolumePage, layout::kMusicVolumePage + layout::kPageSize},
};

std::string Describe(const char* what, layout::Address begin, layout::Address end, int error) {
  char text[160];
  std::snprintf(text, sizeof text, "%s 0x%X-0x%X: %s", what, begin, end, std::strerror(error));
  return text;
}

}  // namespace

// Stops at the first failure and leaves earlier ranges mapped, so a repeated call fails with
// EEXIST.
bool MapGameMemory(std::string* error) {
  for (const FixedRange& range : kRanges) {
    void* wanted = reinterpret_cast<void*>(std::uintptr_t{range.begin});
    const std::size_t size = range.end - range.begin;
    // NOREPLACE: if something of ours already sits there, fail instead of clobbering it.
    void* got = mmap(wanted, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) {
      *error = Describe("cannot map", range.begin, range.end, errno);
      return false;
    }
    if (got != wanted) {  // a kernel that ignores the flag treats the address as a hint
      munmap(got, size);
      *error = Describe("cannot map", range.begin, range.end, EEXIST);
      return false;
    }
  }
  return true;
}

bool SealGameCode(std::string* error) {
  void* code = reinterpret_cast<void*>(std::uintptr_t{layout::kImageBegin});
  // Covers 0x583000 - 0x400000 = 0x183000 bytes; image data from the version text's page on stays
  // writable.
  if (mprotect(code, layout::kImageCodeEnd - layout::kImageBegin, PROT_READ | PROT_EXEC) != 0) {
    *error = Describe("cannot protect", layout::kImageBegin, layout::kImageCodeEnd, errno);
    return false;
  }
  return true;
}

}  // namespace sim
