// The game's memory in the Windows build. The program is linked at the game's image base with a
// large uninitialised section right after its headers (see CMakeLists.txt), so the game's image
// and static data are memory of ours at the game's addresses; Wine keeps the low addresses for
// itself and gives them up only for the program's own image. The two lone pages far above are
// allocated at their fixed addresses.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game_layout.h"
#include "game_memory.h"
#include "sys/mman.h"

namespace layout = sim::layout;

// Everything from the page after the headers to the end of the game's static data. The linker
// script puts this section first, before any code or data of the program itself.
extern "C" {
__attribute__((section(".bss.gamemem"), aligned(4096))) unsigned char
    vantaru_game_space[layout::kStaticDataEnd - layout::kImageBegin - layout::kPageSize];
}

namespace {

std::string Describe(const char* what, layout::Address begin, layout::Address end) {
  char text[160];
  std::snprintf(text, sizeof text, "%s 0x%X-0x%X: Windows error %lu", what, begin, end,
                GetLastError());
  return text;
}

void* At(layout::Address address) {
  return reinterpret_cast<void*>(std::uintptr_t{address});
}

}  // namespace

void* mmap(void* address, std::size_t size, int, int, int, long) {
  void* got = VirtualAlloc(address, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  return got != nullptr ? got : MAP_FAILED;
}

int munmap(void* address, std::size_t) {
  return VirtualFree(address, 0, MEM_RELEASE) ? 0 : -1;
}

namespace sim {

bool MapGameMemory(std::string* error) {
  if (reinterpret_cast<std::uintptr_t>(vantaru_game_space) !=
      std::uintptr_t{layout::kImageBegin + layout::kPageSize}) {
    char text[160];
    std::snprintf(text, sizeof text, "the game's memory is at %p, not at 0x%X (image moved?)",
                  static_cast<void*>(vantaru_game_space), layout::kImageBegin + layout::kPageSize);
    *error = text;
    return false;
  }
  // The first page of the image holds our headers; the game's data may be written there too.
  DWORD old = 0;
  if (!VirtualProtect(At(layout::kImageBegin), layout::kPageSize, PAGE_READWRITE, &old)) {
    *error = Describe("cannot unprotect", layout::kImageBegin, layout::kImageBegin + 0x1000);
    return false;
  }
  for (layout::Address page : {layout::kEffectVolumePage, layout::kMusicVolumePage}) {
    // Reservations start at the 64 KiB allocation granularity: reserve from there, commit the page.
    const layout::Address granule = page & ~layout::Address{0xFFFF};
    const std::size_t span = page + layout::kPageSize - granule;
    if (VirtualAlloc(At(granule), span, MEM_RESERVE, PAGE_NOACCESS) != At(granule) ||
        VirtualAlloc(At(page), layout::kPageSize, MEM_COMMIT, PAGE_READWRITE) != At(page)) {
      *error = Describe("cannot allocate", page, page + layout::kPageSize);
      return false;
    }
  }
  return true;
}

bool SealGameCode(std::string* error) {
  DWORD old = 0;
  if (!VirtualProtect(At(layout::kImageBegin), layout::kImageCodeEnd - layout::kImageBegin,
                      PAGE_EXECUTE_READ, &old)) {
    *error = Describe("cannot protect", layout::kImageBegin, layout::kImageCodeEnd);
    return false;
  }
  return true;
}

}  // namespace sim
