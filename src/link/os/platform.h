#pragma once

#include <memory>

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
// The two prompt sounds (Qt Multimedia on Linux, PlaySound on Windows). Create after the
// application object.
std::unique_ptr<PromptSounds> CreatePlatformPromptSounds();
