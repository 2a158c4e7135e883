// Waiting for what another process or the X server does in its own time. The limit only
// guards against a hang; no test asserts how fast something happened.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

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
