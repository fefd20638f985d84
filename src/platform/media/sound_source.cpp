/*
 * Keeps a sound's playback state and position and reports changes to the AudioMixerLink. Playback
 * changes pass through change_playback, which stores the new state and sends an event with a
 * snapshot from state(). While playing, on_tick moves the position and ends or wraps the sound at
 * the clip's length.
 */
#include "platform/media/sound_source.h"

#include <cmath>

#include "platform/core/runtime.h"

namespace trackpaws {

SoundSource::~SoundSource() {
  notify(SoundEvent::Destroyed);
}

void SoundSource::set_pitch(float pitch) {
  const float before = pitch_.get();
  pitch_.set(pitch);
  // Compares the values after limiting, so a write that changes nothing sends no event, such as
  // volume 3 when it is already at 1.
  if (pitch_.get() != before) notify(SoundEvent::PitchChanged);
}

void SoundSource::set_volume(float volume) {
  const float before = volume_.get();
  volume_.set(volume);
  if (volume_.get() != before) notify(SoundEvent::VolumeChanged);
}

void SoundSource::play() {
  if (!is_active_and_enabled()) return refuse_play("while disabled");
  if (!clip) return refuse_play("without a clip");
  last_started_ = clip;
  time_ = 0.0;
  change_playback(Playback::Playing, SoundEvent::Played);
}

void SoundSource::pause() {
  if (is_playing()) change_playback(Playback::Paused, SoundEvent::Paused);
}

void SoundSource::resume() {
  if (is_paused()) change_playback(Playback::Playing, SoundEvent::Resumed);
}

void SoundSource::stop() {
  if (playback_ == Playback::Stopped) return;
  // Rewound before the event goes out, so its snapshot shows position 0.
  time_ = 0.0;
  change_playback(Playback::Stopped, SoundEvent::Stopped);
}

SoundSourceState SoundSource::state() const {
  return {id_, clip, loop, pitch(), volume(), is_playing(), time_};
}

void SoundSource::on_created() {
  // Until this runs link_ is null and notify sends nothing.
  link_ = &runtime().state<AudioMixerLink>();
  id_ = link_->new_source_id();
}

void SoundSource::on_activated() {
  if (playOnAwake) play();
}

void SoundSource::on_tick() {
  if (!is_playing()) return stop_ticking();
  if (!clip) return stop();
  time_ += runtime().unscaled_delta_time() * pitch();
  const double length = clip->length;
  if (time_ < length) return;
  if (!loop) return stop();
  // Keeps the overshoot so loops hold time: 2.1 seconds into a 2 second clip becomes 0.1. A zero
  // length is kept from fmod, which would give NaN.
  time_ = length > 0.0 ? std::fmod(time_, length) : 0.0;
}

void SoundSource::on_deactivated() {
  stop();
}

void SoundSource::refuse_play(std::string_view reason) {
  runtime().log().write("SoundSource on \"" + object().name() + "\" can't play " +
                        std::string(reason));
}

void SoundSource::change_playback(Playback playback, SoundEvent event) {
  // Must come before is_playing() and notify, which both read it.
  playback_ = playback;
  if (is_playing()) resume_ticking();
  notify(event);
}

void SoundSource::notify(SoundEvent event) const {
  if (link_) link_->notify(event, state());
}

}  // namespace trackpaws
