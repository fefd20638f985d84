#pragma once

// SoundSource: play, pause, pitch and volume of one clip on a scene object.

#include <limits>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/media/audio_output.h"
#include "platform/media/sound_clip.h"

namespace trackpaws {

class Runtime;
void install_media(Runtime& runtime);

// A float that every write, from code or from a scene file, keeps within [low, high]; NaN reads
// as `low`.
class LimitedFloat {
 public:
  LimitedFloat(float value, float low, float high) : low_(low), high_(high) { set(value); }

  float get() const { return value_; }
  void set(float value) { value_ = value > low_ ? (value < high_ ? value : high_) : low_; }

 private:
  float value_ = 0.0f;
  float low_;
  float high_;
};

template <>
struct FieldCodec<LimitedFloat> {
  static Json write(const LimitedFloat& v) { return detail::float_json(v.get()); }
  static void read(LimitedFloat& v, JsonValue j, ReferenceResolver& resolver) {
    float value = 0.0f;
    FieldCodec<float>::read(value, j, resolver);
    v.set(value);
  }
};

// Plays a sound clip: play, pause, resume, stop, loop, pitch and volume. Scene fields: `clip`
// ("sound:Click"), `loop`, `pitch` (0 or more, default 1), `volume` (limited to 0..1, default 1),
// `playOnAwake` (plays at every activation). While disabled or on an inactive object it is
// stopped and silent, and enabling it again does not resume it (except through playOnAwake).
// The position runs on real frame time times the pitch: sound goes on while the game's time
// scale is 0, so music and menu clicks still play on a paused race.
class SoundSource : public Component {
 public:
  ~SoundSource() override;

  SoundClip* clip = nullptr;
  bool loop = false;
  bool playOnAwake = false;

  float pitch() const { return pitch_.get(); }
  void set_pitch(float pitch);
  float volume() const { return volume_.get(); }
  void set_volume(float volume);

  // Starts from the beginning, also when already playing. Refused, with a log line, while
  // disabled or without a clip.
  void play();
  // Keeps the position for `resume`; nothing happens unless it is playing.
  void pause();
  // Continues a paused source where it stopped; nothing happens unless it is paused.
  void resume();
  // Stops and rewinds to 0.
  void stop();

  bool is_playing() const { return playback_ == Playback::Playing; }
  bool is_paused() const { return playback_ == Playback::Paused; }
  // The clip of the last play that started; nullptr before one did.
  const SoundClip* last_started() const { return last_started_; }
  // Playback position in seconds; 0 when stopped.
  double time() const { return time_; }
  // The id the output knows this source by; 0 until the source is created in a running scene.
  SoundSourceId id() const { return id_; }
  SoundSourceState state() const;

 protected:
  void on_created() override;
  void on_activated() override;
  void on_tick() override;
  void on_deactivated() override;

 private:
  friend void install_media(Runtime& runtime);
  enum class Playback { Stopped, Playing, Paused };

  void refuse_play(std::string_view reason);
  void change_playback(Playback playback, SoundEvent event);
  void notify(SoundEvent event) const;

  LimitedFloat pitch_{1.0f, 0.0f, std::numeric_limits<float>::infinity()};
  LimitedFloat volume_{1.0f, 0.0f, 1.0f};
  Playback playback_ = Playback::Stopped;
  double time_ = 0.0;
  const SoundClip* last_started_ = nullptr;
  AudioMixerLink* link_ = nullptr;
  SoundSourceId id_ = 0;
};

}  // namespace trackpaws
