#pragma once

#include "link/key_press.h"

// The Windows keyboard: key states from GetAsyncKeyState, which sees the keys whichever program
// has the focus, and simulated presses through SendInput, seen by the focused window as the
// user's own.
class WindowsKeyboard final : public KeyboardBackend {
 public:
  void Sample(States& states) override;
  void Pause() override { fresh_ = true; }
  void SendKey(int32_t virtualKey, bool down, std::optional<bool> extended) override;

 private:
  // The next sample is the first after a pause: presses made meanwhile do not count.
  bool fresh_ = true;
};
