#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/key_press.h"
#include "link/memory_backend.h"
#include "link/prompt_sounds.h"
#include "link/registry.h"
#include "link/window_list.h"

// The platform's implementations of the link interfaces, chosen once at start-up. Only the
// files under link/os/ know which platform they are built for.
std::unique_ptr<MemoryBackend> CreatePlatformMemory();
std::unique_ptr<WindowListBackend> CreatePlatformWindowList();
// The keyboard: key states for the hotkeys and simulated key presses.
std::unique_ptr<KeyboardBackend> CreatePlatformKeyboard();
// The game's registry settings (Wine's registry on Linux).
std::unique_ptr<GameRegistry> CreatePlatformRegistry();

// The Qt platform plugin the window should use: the game's window, the focus test and the
// simulated keys are X11's, so wherever there is an X display (on a Wayland desktop, XWayland's)
// the editor's window goes there too, unless the user chose a plugin (QT_QPA_PLATFORM). None:
// leave Qt's own choice.
std::optional<std::string> WindowPlatformFor(const char* display, const char* userChoice);
// Applies that choice to this process; call before the application object is built.
void ChooseWindowPlatform();

// The folder for the write journal's files (see write_journal.h), or empty when the user has
// no state folder.
std::string PlatformJournalFolder();

// The two prompt sounds (Qt Multimedia on Linux, PlaySound on Windows). Create after the
// application object.
std::unique_ptr<PromptSounds> CreatePlatformPromptSounds();
