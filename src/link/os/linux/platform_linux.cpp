#include <QCoreApplication>
#include <cstdlib>

#include "link/journal_file.h"
#include "link/lazy_prompt_sounds.h"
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

std::optional<std::string> WindowPlatformFor(const char* display, const char* userChoice) {
  if (userChoice != nullptr && *userChoice != '\0') return std::nullopt;
  if (display == nullptr || *display == '\0') return std::nullopt;
  return std::string("xcb");
}

void ChooseWindowPlatform() {
  if (const auto platform =
          WindowPlatformFor(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
  }
}

std::string PlatformJournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  return journal_file::FolderFrom(state ? state : "", home ? home : "");
}

std::unique_ptr<PromptSounds> CreatePlatformPromptSounds() {
  return std::make_unique<LazyPromptSounds>(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/" VANTARU_SOUNDS_MODULE));
}
