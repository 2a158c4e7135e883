#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The Qt platform plugins the application object will try, in order, once ChooseWindowPlatform
// has run with this environment (Qt's own order without a choice: Wayland where the session
// names it, then X11). Lower case, without the plugins' options.
std::vector<std::string> WindowPlatformsToTry(const char* display, const char* userChoice,
                                              const char* waylandDisplay,
                                              const char* sessionType);
// Why the editor's window could not come up in this environment (no X display can be opened,
// no Wayland compositor answers), asked before anything depends on it: Qt ends the program
// when no platform starts. None when one of the platforms to try can start, or cannot be
// checked beforehand (offscreen and the like).
std::optional<std::string> WindowPlatformUnavailable();

// The font faces the window should be drawn in, best first, as a Chinese Windows has them (the
// Windows build); none where the platform's own choice is right (Linux, where fontconfig picks a
// face that covers the text). See shell/application_font.h.
std::vector<std::string> PreferredFontFamilies();

// The folder for the write journal's files (see write_journal.h), or empty when the user has
// no state folder.
std::string PlatformJournalFolder();

// The two prompt sounds (Qt Multimedia on Linux, PlaySound on Windows). Create after the
// application object.
std::unique_ptr<PromptSounds> CreatePlatformPromptSounds();
