#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ProcessMemory;

// One block read: `size` bytes from `address` in one call, for walks over a game table (a
// record of many fields, 408 item names) that would otherwise cost one cross-process call per
// field. Nothing when the read fails as a whole (no game, unmapped bytes anywhere in the
// stretch, a stretch running past 4 GiB); the caller then falls back as a failed field read
// does.
std::optional<std::string> ReadMemoryBlock(const ProcessMemory& memory, int32_t pid,
                                           uint32_t address, size_t size);
