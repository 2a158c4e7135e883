#include "link/os/windows/windows_prompt_sounds.h"

#include <windows.h>
// mmsystem.h builds on the types windows.h defines.
#include <mmsystem.h>

#include <QFile>

#include "data/embedded_files.h"

namespace {

QByteArray LoadWave(const char* resourcePath) {
  QFile file(QString::fromLatin1(resourcePath));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Play(const QByteArray& wave) {
  if (wave.isEmpty()) return;
  // SND_NODEFAULT: a wave the system cannot play stays silent instead of the default beep.
  PlaySoundW(reinterpret_cast<LPCWSTR>(wave.constData()), nullptr,
             SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace

WindowsPromptSounds::WindowsPromptSounds()
    : on_(LoadWave(embedded::kPromptOnSound)), off_(LoadWave(embedded::kPromptOffSound)) {}

WindowsPromptSounds::~WindowsPromptSounds() {
  // Stop a sound still playing before its wave is freed.
  PlaySoundW(nullptr, nullptr, 0);
}

void WindowsPromptSounds::PlayOn() {
  Play(on_);
}

void WindowsPromptSounds::PlayOff() {
  Play(off_);
}
