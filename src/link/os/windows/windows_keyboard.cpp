#include "link/os/windows/windows_keyboard.h"

#include <windows.h>

void WindowsKeyboard::Sample(States& states) {
  states[0] = 0;
  for (int key = 1; key < static_cast<int>(states.size()); ++key) {
    int16_t state = static_cast<int16_t>(GetAsyncKeyState(key));
    // The low bit reports a press since the previous call by anyone; after a pause, only the
    // key's state now counts.
    if (fresh_) state = static_cast<int16_t>(state & kKeyDown);
    states[static_cast<size_t>(key)] = static_cast<int16_t>(state & (kKeyDown | kKeyPressedSince));
  }
  fresh_ = false;
}

void WindowsKeyboard::SendKey(int32_t virtualKey, bool down, std::optional<bool> extended) {
  if (virtualKey <= 0 || virtualKey > 255) return;
  const auto key = static_cast<UINT>(virtualKey);
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  // Without a word from the caller, a key that types no character counts as extended.
  const bool isExtended = extended.value_or(MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0);
  if (isExtended) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  if (!down) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}
