#include "link/os/platform.h"
#include "link/os/windows/windows_keyboard.h"
#include "link/os/windows/windows_memory.h"
#include "link/os/windows/windows_prompt_sounds.h"
#include "link/os/windows/windows_registry.h"
#include "link/os/windows/windows_window_list.h"

std::unique_ptr<MemoryBackend> CreatePlatformMemory() {
  return std::make_unique<WindowsMemory>();
}

std::unique_ptr<WindowListBackend> CreatePlatformWindowList() {
  return std::make_unique<WindowsWindowList>();
}

std::unique_ptr<KeyboardBackend> CreatePlatformKeyboard() {
  return std::make_unique<WindowsKeyboard>();
}

std::unique_ptr<GameRegistry> CreatePlatformRegistry() {
  return std::make_unique<WindowsRegistry>();
}

std::unique_ptr<PromptSounds> CreatePlatformPromptSounds() {
  return std::make_unique<WindowsPromptSounds>();
}
