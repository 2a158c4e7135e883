#include "link/os/linux/linux_memory.h"
#include "link/os/platform.h"

std::unique_ptr<MemoryBackend> CreatePlatformMemory() { return std::make_unique<LinuxMemory>(); }
