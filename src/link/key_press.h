#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/hotkeys.h"

// The desktop's keyboard input, as keybd_event sends it: one key going down or up, seen by
// the window that has the focus as if the user had pressed it.
class KeySender {
 public:
  virtual ~KeySender() = default;
  // `extended` is the Windows extended-key flag; none lets the platform decide (on Windows:
  // set when the key maps to no character). Platforms without the notion ignore it. A key the
  // platform's keyboard does not have is not sent.
  virtual void SendKey(int32_t virtualKey, bool down, std::optional<bool> extended) = 0;
};

// The platform's keyboard: read for the hotkeys, written for the simulated presses.
class KeyboardBackend : public KeyStateSource, public KeySender {};

// PressKey modes: 3 sends the key down only, 4 up only; any other mode m presses the key for
// m milliseconds and waits m milliseconds after letting it go, mode 0 meaning 50.
inline constexpr int32_t kPressDownOnly = 3;
inline constexpr int32_t kPressUpOnly = 4;
inline constexpr int32_t kDefaultPressMs = 50;

// Units of Delay.
enum DelayUnit : int32_t {
  kDelayMilliseconds = 0,
  kDelayMicroseconds = 1,
  kDelaySeconds = 2,
  kDelayMinutes = 3,
  kDelayHours = 4,
  kDelayDays = 5,
};

// How long Delay(amount, unit) waits; zero for an amount of 0 or less. A unit the program does
// not know counts as milliseconds.
std::chrono::microseconds DelayDuration(int32_t amount, int32_t unit);

// Waits while the window keeps working: a local event loop runs until the time is up, so the
// window repaints and timers, locks and hotkey actions run during the wait. Returns at once for
// an amount of 0 or less; waits at least the time asked (rounded up to whole milliseconds), or
// less when the application is quitting. Window thread (or any thread with an event loop).
void Delay(int32_t amount, int32_t unit);

// Simulated key presses: PressKey with the pauses of its mode. The pauses are Delay in
// milliseconds unless another wait is handed in (tests hand in one that records).
class KeyPresser {
 public:
  using Wait = std::function<void(int32_t milliseconds)>;
  explicit KeyPresser(KeySender& keys, Wait wait = {});

  void PressKey(int32_t virtualKey, int32_t mode,
                std::optional<bool> extended = std::nullopt) const;

 private:
  KeySender& keys_;
  Wait wait_;
};
