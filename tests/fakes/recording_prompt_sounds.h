#pragma once

#include <vector>

#include "link/prompt_sounds.h"

// Prompt sounds for tests: plays nothing and records which sound each call asked for, in
// order, so a test can tell "on then off" from "off then on".
class RecordingPromptSounds final : public PromptSounds {
 public:
  enum class Sound { On, Off };

  void PlayOn() override { played_.push_back(Sound::On); }
  void PlayOff() override { played_.push_back(Sound::Off); }

  const std::vector<Sound>& played() const { return played_; }
  void Clear() { played_.clear(); }

 private:
  std::vector<Sound> played_;
};
