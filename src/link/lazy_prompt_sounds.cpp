/*
 * Both play calls fetch the real sounds through one accessor, which loads the module on the first
 * call and returns the same result, even a null, afterwards.
 */
#include "link/lazy_prompt_sounds.h"

#include <QtGlobal>

LazyPromptSounds::LazyPromptSounds(QString modulePath) : module_(std::move(modulePath)) {}

// The module stays loaded to the end of the process: its sound threads may still run.
LazyPromptSounds::~LazyPromptSounds() = default;

PromptSounds* LazyPromptSounds::sounds() {
  if (tried_) return sounds_.get();
  // Set before the attempt, so that a failed load is not repeated, with its warning, at every
  // later sound.
  tried_ = true;
  const auto create =
      reinterpret_cast<CreatePromptSoundsFunction>(module_.resolve(kCreatePromptSoundsSymbol));
  if (create == nullptr) {
    failure_ = module_.errorString();
    qWarning("vantaru_editor: no prompt sounds: %s", qUtf8Printable(failure_));
    return nullptr;
  }
  sounds_.reset(create());
  if (!sounds_) failure_ = QStringLiteral("the module made no sounds");
  return sounds_.get();
}

void LazyPromptSounds::PlayOn() {
  if (PromptSounds* real = sounds()) real->PlayOn();
}

void LazyPromptSounds::PlayOff() {
  if (PromptSounds* real = sounds()) real->PlayOff();
}
