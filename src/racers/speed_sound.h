#pragma once

// The tapped riders' shared step: their sound's pitch and volume following their speed.

namespace trackpaws {

class SoundSource;

// A tapped runner's sound following its path speed, one frame's step: the pitch eases a little
// towards the speed's place between `min_pitch` (at rest) and `max_pitch` (at `top_speed`), and
// the volume grows with the speed. A pitch from 3 up and a volume above 0.5 are left to the
// scene. Nothing happens without a sound.
void follow_speed_with_sound(SoundSource* sound, float speed, float top_speed, float min_pitch,
                             float max_pitch);

}  // namespace trackpaws
