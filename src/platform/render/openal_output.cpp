/*
 * Plays the game's sounds by turning each event of a sound source into OpenAL calls. Every source
 * id gets one AL source and every clip one AL buffer, both made when first needed and kept in
 * maps. It registers itself with the runtime's AudioMixerLink for as long as it lives. A null
 * `context_` means there is no audio, and events are then ignored.
 */
#include "platform/render/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/media/sound_clip.h"
#include "platform/media/sound_synth.h"

namespace trackpaws {

OpenAlOutput::OpenAlOutput(Runtime& runtime) : runtime_(runtime) {
  runtime.state<AudioMixerLink>().set_output(this);
  device_ = alcOpenDevice(nullptr);
  if (device_) context_ = alcCreateContext(device_, nullptr);
  // A failure at any of the three steps is undone to the same state, both pointers null, so the
  // other methods need to test only `context_`.
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    runtime.log().write("No audio device: the game runs silent");
  }
}

OpenAlOutput::~OpenAlOutput() {
  // Done before the early return, since the constructor registers even when there is no device.
  runtime_.state<AudioMixerLink>().set_output(nullptr);
  if (!context_) return;
  // Sources go before buffers: OpenAL refuses to delete a buffer that a source still uses.
  for (const auto& [id, voice] : voices_)
    alDeleteSources(1, &voice);
  for (const auto& [clip, buffer] : buffers_)
    alDeleteBuffers(1, &buffer);
  // A context must not be current when it is destroyed, and a device can't close while it still
  // has one.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenAlOutput::on_sound_event(SoundEvent event, const SoundSourceState& state) {
  if (!context_) return;
  // Handled before voice(), which would otherwise make a source for an unknown id just to delete
  // it.
  if (event == SoundEvent::Destroyed) {
    if (const auto found = voices_.find(state.id); found != voices_.end()) {
      alDeleteSources(1, &found->second);
      voices_.erase(found);
    }
    return;
  }
  const unsigned v = voice(state.id);
  switch (event) {
    case SoundEvent::Played:
      start(v, state);
      break;
    case SoundEvent::Paused:
      alSourcePause(v);
      break;
    // Resuming shares the pitch path because a source whose pitch is 0 must stay paused.
    case SoundEvent::Resumed:
    case SoundEvent::PitchChanged:
      set_pitch(v, state);
      break;
    case SoundEvent::Stopped:
      alSourceStop(v);
      break;
    case SoundEvent::VolumeChanged:
      alSourcef(v, AL_GAIN, state.volume);
      break;
    case SoundEvent::Destroyed:
      break;
  }
}

unsigned OpenAlOutput::voice(SoundSourceId id) {
  auto [found, added] = voices_.try_emplace(id, 0u);
  if (added) {
    alGenSources(1, &found->second);
    // Every sound plays as it would on a phone's speaker: in the middle, at no distance.
    alSourcei(found->second, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(found->second, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  return found->second;
}

unsigned OpenAlOutput::buffer(const SoundClip& clip) {
  // Keyed by the clip's address. A clip without samples keeps its 0, so it isn't worked out again
  // on the next play.
  auto [found, added] = buffers_.try_emplace(&clip, 0u);
  if (!added) return found->second;
  const SampleBuffer sound = clip_sound(clip);
  if (sound.empty() || sound.sample_rate <= 0) return 0;
  std::vector<std::int16_t> pcm(sound.samples.size());
  std::transform(sound.samples.begin(), sound.samples.end(), pcm.begin(), [](float s) {
    // Clamping keeps loud samples from wrapping around: 1.2 becomes 32767, 0.5 becomes 16384 and
    // -1 becomes -32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  alGenBuffers(1, &found->second);
  alBufferData(found->second, AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), sound.sample_rate);
  return found->second;
}

void OpenAlOutput::start(unsigned v, const SoundSourceState& state) {
  alSourceStop(v);
  const unsigned sound = state.clip ? buffer(*state.clip) : 0;
  // Buffer 0 detaches whatever the source had, so a missing or empty clip leaves it silent.
  alSourcei(v, AL_BUFFER, static_cast<ALint>(sound));
  if (!sound) return;
  alSourcei(v, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
  alSourcef(v, AL_GAIN, state.volume);
  alSourcef(v, AL_SEC_OFFSET, static_cast<float>(state.time));
  set_pitch(v, state);
}

// OpenAL takes only pitches above 0: a source at pitch 0 keeps its place, paused.
void OpenAlOutput::set_pitch(unsigned v, const SoundSourceState& state) {
  if (state.pitch <= 0.0f) {
    alSourcePause(v);
    return;
  }
  alSourcef(v, AL_PITCH, state.pitch);
  ALint now = 0;
  alGetSourcei(v, AL_SOURCE_STATE, &now);
  // Paused here for a pitch of 0, or just given its clip; one that ran out stays finished.
  if (state.playing && (now == AL_PAUSED || now == AL_INITIAL)) alSourcePlay(v);
}

}  // namespace trackpaws
