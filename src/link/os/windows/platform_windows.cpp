#include <cstdlib>
#include <optional>
#include <string>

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

// Qt's own Windows platform is the only one there.
std::optional<std::string> WindowPlatformFor(const char*, const char*) {
  return std::nullopt;
}

void ChooseWindowPlatform() {}

std::vector<std::string> WindowPlatformsToTry(const char*, const char*, const char*, const char*) {
  return {"windows"};
}

// The faces of a Chinese Windows: the interface face since Windows 8, the one before it, and the
// older song face.
std::vector<std::string> PreferredFontFamilies() {
  return {"Microsoft YaHei UI", "Microsoft YaHei", "SimSun"};
}

// A Windows session always has its desktop.
std::optional<std::string> WindowPlatformUnavailable() {
  return std::nullopt;
}

// The journal lives in the user's local application data (%LOCALAPPDATA%\vantaru-editor).
std::string PlatformJournalFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  if (!local || !*local) return {};
  return std::string(local) + "\\vantaru-editor";
}
