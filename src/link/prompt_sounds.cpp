#include "link/prompt_sounds.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include "data/embedded_files.h"

namespace {

// A sound effect loads its whole wave once and plays it from memory afterwards, so a click
// only starts playback. The resource path ":/x" is the URL "qrc:/x".
std::unique_ptr<QSoundEffect> LoadEffect(const char* resourcePath) {
  auto effect = std::make_unique<QSoundEffect>();
  effect->setSource(QUrl(QStringLiteral("qrc") + QString::fromLatin1(resourcePath)));
  return effect;
}

}  // namespace

WavePromptSounds::WavePromptSounds()
    : on_(LoadEffect(embedded::kPromptOnSound)), off_(LoadEffect(embedded::kPromptOffSound)) {}

WavePromptSounds::~WavePromptSounds() = default;

void WavePromptSounds::PlayOn() {
  on_->play();
}

void WavePromptSounds::PlayOff() {
  off_->play();
}

bool WavePromptSounds::Settled() const {
  for (const QSoundEffect* effect : {on_.get(), off_.get()}) {
    if (effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null) {
      return false;
    }
  }
  return true;
}
