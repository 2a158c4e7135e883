#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "fake_key_source.h"
#include "link/key_press.h"

// The whole keyboard backend for tests: key states from a FakeKeySource, and every key the
// program sends recorded as (virtual key, down).
class FakeKeyboard final : public KeyboardBackend {
 public:
  FakeKeySource keys;
  std::vector<std::pair<int32_t, bool>> sent;

  void Sample(States& states) override { keys.Sample(states); }
  void Pause() override { keys.Pause(); }
  void SendKey(int32_t virtualKey, bool down, std::optional<bool>) override {
    sent.emplace_back(virtualKey, down);
  }
};
