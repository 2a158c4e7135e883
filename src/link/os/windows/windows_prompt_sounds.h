#pragma once

#include <QByteArray>

#include "link/prompt_sounds.h"

// The prompt sounds on Windows: the two compiled-in RIFF WAVE files handed to PlaySound from
// memory (SND_MEMORY | SND_ASYNC), which starts the sound and returns at once. Without an audio
// device PlaySound fails quietly. The waves stay loaded for the object's life, as PlaySound
// reads them while playing.
class WindowsPromptSounds final : public PromptSounds {
 public:
  WindowsPromptSounds();
  ~WindowsPromptSounds() override;
  WindowsPromptSounds(const WindowsPromptSounds&) = delete;
  WindowsPromptSounds& operator=(const WindowsPromptSounds&) = delete;

  void PlayOn() override;
  void PlayOff() override;

  const QByteArray& onWave() const { return on_; }
  const QByteArray& offWave() const { return off_; }

 private:
  QByteArray on_;
  QByteArray off_;
};
