#pragma once

#include <memory>

class QSoundEffect;

// The two short sounds that tell the player what a click did: PromptOnSound when a switch
// turns on or an action is done, PromptOffSound when a switch turns off. Playing starts the
// sound and returns at once; nothing ever waits for a sound to end. Groups receive the
// sounds from the start-up code so that tests can hand down a recorder instead.
class PromptSounds {
 public:
  virtual ~PromptSounds() = default;
  virtual void PlayOn() = 0;
  virtual void PlayOff() = 0;
  // Whether no wave is still loading (loaded, or failed to load): an effect should not be
  // destroyed while its wave loads on Qt Multimedia's thread (see WavePromptSounds).
  virtual bool Settled() const { return true; }
};

// The real sounds: the two RIFF WAVE files compiled into the program, played from memory
// through Qt Multimedia on the window thread. Without an audio device they stay silent; the
// program shows no message and does not wait. Create after the application object.
class WavePromptSounds final : public PromptSounds {
 public:
  WavePromptSounds();
  ~WavePromptSounds() override;
  WavePromptSounds(const WavePromptSounds&) = delete;
  WavePromptSounds& operator=(const WavePromptSounds&) = delete;

  void PlayOn() override;
  void PlayOff() override;
  bool Settled() const override;

  const QSoundEffect& onEffect() const { return *on_; }
  const QSoundEffect& offEffect() const { return *off_; }

 private:
  std::unique_ptr<QSoundEffect> on_;
  std::unique_ptr<QSoundEffect> off_;
};
