#pragma once

// Keys pressed on an X display through XTest, as a player's keyboard presses them. Include it
// after everything else: Xlib's macros (None, Status, ...) clash with other headers.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace test_support {

// Presses the keys together, holds them for `hold` and lets them go.
inline void PressKeys(Display* display, const std::vector<KeySym>& keys,
                      std::chrono::milliseconds hold) {
  for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
  XSync(display, False);
  std::this_thread::sleep_for(hold);
  for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
  XSync(display, False);
}

}  // namespace test_support
