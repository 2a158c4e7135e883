#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

#include "link/prompt_sounds.h"

// The prompt sounds of a module loaded at the first sound, not at start-up. Qt Multimedia and
// the sound system's client libraries it brings (some twenty libraries, and a connection to the
// sound server) cost the program's start-up more than most of its window does, yet the first
// sound comes only with the user's first click. So the real sounds live in a module of their
// own (`libvantaru_prompt_sounds.so`, see prompt_sounds_module.cpp), loaded on the window
// thread when the first sound is played; that sound plays as soon as its wave has loaded.
// A module that cannot be loaded leaves the program silent, as a machine without an audio
// device does: nothing is shown and nothing waits.
class LazyPromptSounds final : public PromptSounds {
 public:
  explicit LazyPromptSounds(QString modulePath);
  ~LazyPromptSounds() override;
  LazyPromptSounds(const LazyPromptSounds&) = delete;
  LazyPromptSounds& operator=(const LazyPromptSounds&) = delete;

  void PlayOn() override;
  void PlayOff() override;
  // Before the first sound nothing loads.
  bool Settled() const override { return !sounds_ || sounds_->Settled(); }

  // Whether the module has been loaded and has made the sounds.
  bool loaded() const { return sounds_ != nullptr; }
  // Why the sounds are missing after a failed load, else empty.
  const QString& failure() const { return failure_; }

 private:
  PromptSounds* sounds();

  QLibrary module_;
  bool tried_ = false;
  QString failure_;
  std::unique_ptr<PromptSounds> sounds_;
};

// The function the module exports: makes the real sounds (after the application object).
extern "C" {
using CreatePromptSoundsFunction = PromptSounds* (*)();
}
inline constexpr const char* kCreatePromptSoundsSymbol = "VantaruCreatePromptSounds";
