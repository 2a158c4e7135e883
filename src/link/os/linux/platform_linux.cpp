#include "link/os/linux/linux_memory.h"
#include "link/os/linux/wine_registry.h"
#include "link/os/linux/x11_keyboard.h"
#include "link/os/linux/x11_window_list.h"
#include "link/os/platform.h"

std::unique_ptr<MemoryBackend> CreatePlatformMemory() {
  return std::make_unique<LinuxMemory>();
}

std::unique_ptr<WindowListBackend> CreatePlatformWindowList() {
  return std::make_unique<X11WindowList>();
}

std::unique_ptr<KeyboardBackend> CreatePlatformKeyboard() {
  return std::make_unique<X11Keyboard>();
}

std::unique_ptr<GameRegistry> CreatePlatformRegistry() {
  return std::make_unique<WineRegistry>();
}

std::unique_ptr<PromptSounds> CreatePlatformPromptSounds() {
  return std::make_unique<WavePromptSounds>();
}
