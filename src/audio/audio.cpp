/*
 * Registers the audio component types by name, with the fields and handlers each one exposes.
 */
#include "audio/audio.h"

#include "audio/audio_switches.h"
#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"

namespace trackpaws {

void install_audio(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<musicController>("musicController")
      .handler("MusicPause", &musicController::MusicPause)
      .handler("MusicResume", &musicController::MusicResume);
  // Needs no handlers: it plays its source on activation if sound is switched on.
  registry.add<soundController>("soundController");
  using F = SoundFadeManager;
  // Its handlers do nothing until on_start has found a source, which it looks for when music is
  // on.
  registry.add<F>("SoundFadeManager")
      .field("FadeIn", &F::FadeIn)
      .field("FadeOut", &F::FadeOut)
      .field("FadeInSpeed", &F::FadeInSpeed)
      .field("FadeOutSpeed", &F::FadeOutSpeed)
      .field("FadeInDelay", &F::FadeInDelay)
      .field("FadeOutDelay", &F::FadeOutDelay)
      .handler("SoundFadeIn", &F::SoundFadeIn)
      .handler("SoundFadeOut", &F::SoundFadeOut);
}

}  // namespace trackpaws
