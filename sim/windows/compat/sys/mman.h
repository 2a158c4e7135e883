// The few memory-mapping calls the shared game-state code makes, for the Windows build: a fixed
// anonymous mapping becomes a VirtualAlloc at that address (win_game_memory.cpp).
#pragma once

#include <cstddef>

#define PROT_READ 0x1
#define PROT_WRITE 0x2
#define MAP_PRIVATE 0x02
#define MAP_ANONYMOUS 0x20
#define MAP_FIXED_NOREPLACE 0x100000
#define MAP_FAILED (reinterpret_cast<void*>(-1))

void* mmap(void* address, std::size_t size, int protection, int flags, int fd, long offset);
int munmap(void* address, std::size_t size);
