// Waiting for what another process or the X server does in its own time. The limit only
// guards against a hang; no test asserts how fast something happened.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

// How long an end-to-end test waits on the editor, the game or the accessibility bus. A machine
// that is busy with other work (a contributor's laptop compiling, CI sharing its cores) slows
// every one of them, the tree look-ups most, by an order of magnitude. These limits only stop a
// hang: a passing test never waits them out, so they are generous and shared by every test.
//   kShowLimit: something the editor shows or does within a tick or two of its one-second
//               timers (a refreshed value, a lock's next write, a hotkey's action).
//   kLandLimit: an action repeated until the game shows its effect, which first needs the
//               editor to attach and to read the record it edits.
inline constexpr std::chrono::seconds kShowLimit{30};
inline constexpr std::chrono::seconds kLandLimit{90};

// True as soon as `condition` holds, false when it still does not after `limit`; looks again
// every `step`.
inline bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                       std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace test_support
