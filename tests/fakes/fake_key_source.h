#pragma once

#include <array>
#include <functional>
#include <vector>

#include "link/hotkeys.h"

// A keyboard for unit tests, in GetAsyncKeyState terms: keys are held and released by hand,
// and a tap is a press that went down and up between two samples. Counts how often it was
// sampled and paused.
class FakeKeySource final : public KeyStateSource {
 public:
  void Press(int key) {
    down_[Index(key)] = true;
    pressedSince_[Index(key)] = true;
  }
  void Release(int key) { down_[Index(key)] = false; }
  void Tap(int key) { pressedSince_[Index(key)] = true; }
  // Exactly these keys down from now on; keys newly down count as pressed.
  void Hold(const std::vector<int>& keys) {
    std::array<bool, 256> held{};
    for (int key : keys) held[Index(key)] = true;
    for (size_t i = 0; i < held.size(); ++i) {
      if (held[i] && !down_[i]) pressedSince_[i] = true;
      down_[i] = held[i];
    }
  }

  void Sample(States& states) override {
    ++samples;
    paused_ = false;
    for (size_t i = 0; i < states.size(); ++i) {
      states[i] = static_cast<int16_t>((down_[i] ? kKeyDown : 0) |
                                       (pressedSince_[i] ? kKeyPressedSince : 0));
    }
    pressedSince_.fill(false);
  }
  void Pause() override {
    ++pauses;
    paused_ = true;
  }
  void SetChangeAnnouncement(std::function<void()> changed) override {
    changed_ = std::move(changed);
  }
  bool AnnouncesChanges() const override { return announcing && !paused_; }
  // An announcing source tells of its change, as the X server's events do; false when nobody
  // listens.
  bool Announce() {
    if (!announcing || paused_ || !changed_) return false;
    changed_();
    return true;
  }

  // Whether the source tells of its changes (KeyStateSource::AnnouncesChanges).
  bool announcing = false;
  int samples = 0;
  int pauses = 0;

 private:
  static size_t Index(int key) { return static_cast<size_t>(key & 0xFF); }
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressedSince_{};
  bool paused_ = false;
  std::function<void()> changed_;
};
