// The module that holds the real prompt sounds (Qt Multimedia), loaded by LazyPromptSounds at
// the first sound.
#include "link/lazy_prompt_sounds.h"
#include "link/prompt_sounds.h"

extern "C" Q_DECL_EXPORT PromptSounds* VantaruCreatePromptSounds() {
  return new WavePromptSounds();
}
