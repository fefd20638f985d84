/*
 * Moves a sound one step per call towards a pitch and volume derived from speed.
 */
#include "racers/speed_sound.h"

#include "platform/media/sound_source.h"

namespace trackpaws {

namespace {
constexpr float kHighestEasedPitch = 3.0f;
// Smooth step of 0.05: 3 * 0.05^2 - 2 * 0.05^3.
constexpr float kPitchStep = 0.00725f;
constexpr float kLoudestEasedVolume = 0.5f;
constexpr float kVolumePerSpeed = 0.1f;
}  // namespace

void follow_speed_with_sound(SoundSource* sound, float speed, float top_speed, float min_pitch,
                             float max_pitch) {
  if (!sound) return;
  // Needs a nonzero top_speed. Speed 5 of 10 between 1 and 2 targets 1.5, moving pitch 1 to
  // 1.003625.
  const float target = min_pitch + (max_pitch - min_pitch) * (speed / top_speed);
  if (sound->pitch() < kHighestEasedPitch)
    sound->set_pitch(target * kPitchStep + sound->pitch() * (1.0f - kPitchStep));
  // The test reads the old volume, so speed 6 can still set 0.6.
  if (sound->volume() <= kLoudestEasedVolume) sound->set_volume(speed * kVolumePerSpeed);
}

}  // namespace trackpaws
