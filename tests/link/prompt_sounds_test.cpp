#include "link/prompt_sounds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSoundEffect>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/embedded_files.h"

namespace {

uint32_t U32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
uint16_t U16(std::string_view bytes, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

TEST(PromptSounds, BothAreCompleteRiffWavesOfTheirExactFormat) {
  const struct {
    const char* path;
    uint32_t rate;
    uint16_t bits;
    uint32_t dataBytes;
  } cases[] = {
      {embedded::kPromptOnSound, 22050, 16, 8940},
      {embedded::kPromptOffSound, 11025, 8, 2333},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string_view wave = embedded::FileBytes(c.path);
    const uint32_t pad = c.dataBytes % 2;  // RIFF chunks are padded to an even size
    ASSERT_EQ(wave.size(), 44 + c.dataBytes + pad);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wave, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(wave, 16), 16u);                  // plain PCM format chunk
    EXPECT_EQ(U16(wave, 20), 1);                    // PCM
    EXPECT_EQ(U16(wave, 22), 1);                    // mono
    EXPECT_EQ(U32(wave, 24), c.rate);               // samples per second
    EXPECT_EQ(U32(wave, 28), c.rate * c.bits / 8);  // bytes per second
    EXPECT_EQ(U16(wave, 32), c.bits / 8);           // bytes per sample frame
    EXPECT_EQ(U16(wave, 34), c.bits);
    EXPECT_EQ(wave.substr(36, 4), "data");
    EXPECT_EQ(U32(wave, 40), c.dataBytes);
    if (pad != 0) {
      EXPECT_EQ(wave.back(), '\0');
    }
  }
}

// Playing only starts a sound: when the call returns the sound is still under way. Without
// an audio device (as on the test machines) the effect stays "playing" and silent.
// Waits up to ten seconds for both effects to have loaded their waves. Qt Multimedia loads them
// on a thread of its own; an effect destroyed while its wave still loads now and then leaves
// that load's buffers behind (a leak report under AddressSanitizer), so every test that makes
// the sounds lets them load before they go.
void WaitUntilLoaded(const WavePromptSounds& sounds) {
  for (const QSoundEffect* effect : {&sounds.onEffect(), &sounds.offEffect()}) {
    const QDeadlineTimer deadline(10000);
    while ((effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null) &&
           !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
  }
}

TEST(PromptSounds, PlayingReturnsWhileTheSoundIsStillUnderWay) {
  WavePromptSounds sounds;
  sounds.PlayOn();
  EXPECT_TRUE(sounds.onEffect().isPlaying());
  sounds.PlayOff();
  EXPECT_TRUE(sounds.offEffect().isPlaying());
  sounds.PlayOn();  // again at once, as two quick clicks do
  EXPECT_TRUE(sounds.onEffect().isPlaying());
  WaitUntilLoaded(sounds);
}

TEST(PromptSounds, TheCompiledInWavesLoadAsSoundEffects) {
  WavePromptSounds sounds;
  WaitUntilLoaded(sounds);
  for (const QSoundEffect* effect : {&sounds.onEffect(), &sounds.offEffect()}) {
    EXPECT_EQ(effect->status(), QSoundEffect::Ready) << effect->source().toString().toStdString();
  }
}

}  // namespace
