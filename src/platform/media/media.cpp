/*
 * Makes the media components known to the runtime's registry, with the fields scenes can set and
 * the handlers they can call by name, and adds the reader for sound resources.
 */
#include "platform/media/media.h"

#include "platform/core/runtime.h"

namespace trackpaws {

void install_media(Runtime& runtime) {
  Registry& registry = runtime.registry();
  // pitch_ and volume_ are private, so these lambdas rely on install_media being a friend of
  // SoundSource. They hand out the LimitedFloat itself, whose codec limits the value read.
  registry.add<SoundSource>("SoundSource")
      .field("clip", &SoundSource::clip)
      .field("loop", &SoundSource::loop)
      .field("pitch", [](SoundSource& s) -> LimitedFloat& { return s.pitch_; })
      .field("volume", [](SoundSource& s) -> LimitedFloat& { return s.volume_; })
      .field("playOnAwake", &SoundSource::playOnAwake)
      .handler("Play", &SoundSource::play)
      .handler("Pause", &SoundSource::pause)
      .handler("Resume", &SoundSource::resume)
      .handler("Stop", &SoundSource::stop);
  registry.add<ClipPlayer>("ClipPlayer")
      .field("clips",
             [](ClipPlayer& player) -> std::vector<AnimationClip>& { return player.edit_clips(); })
      .field("defaultClip", &ClipPlayer::defaultClip)
      .field("playAutomatically", &ClipPlayer::playAutomatically);
  registry.add<StateAnimator>("StateAnimator").field("parameters", &StateAnimator::parameters);
  registry.add_resource_kind("sound", read_sound_clip);
}

}  // namespace trackpaws
