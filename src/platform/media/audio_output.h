#pragma once

// The link from sound sources to whatever plays them: ids, events and states.

#include <cstdint>

namespace trackpaws {

class SoundClip;

// Names a sound source for the whole life of the runtime; ids are never reused.
using SoundSourceId = std::uint64_t;

enum class SoundEvent { Played, Paused, Resumed, Stopped, PitchChanged, VolumeChanged, Destroyed };

// A source as it is right after the event: what a mixer needs to start, move or drop its voice.
struct SoundSourceState {
  SoundSourceId id = 0;
  const SoundClip* clip = nullptr;
  bool loop = false;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool playing = false;
  double time = 0.0;  // playback position in seconds
};

// The front end's mixer. Sources call it on the main thread, from inside frames; an
// implementation hands the events to its audio thread itself.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void on_sound_event(SoundEvent event, const SoundSourceState& state) = 0;
};

// Per-runtime link from sound sources to the output (rt.state<AudioMixerLink>()). Without an
// output, as headless, sources keep time and nobody hears them.
class AudioMixerLink {
 public:
  // The output must stay alive until it is detached with nullptr or the runtime ends.
  void set_output(AudioOutput* output) { output_ = output; }
  AudioOutput* output() const { return output_; }

  SoundSourceId new_source_id() { return ++last_id_; }
  void notify(SoundEvent event, const SoundSourceState& state) const {
    if (output_) output_->on_sound_event(event, state);
  }

 private:
  AudioOutput* output_ = nullptr;
  SoundSourceId last_id_ = 0;
};

}  // namespace trackpaws
