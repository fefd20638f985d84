#pragma once

// The game's sound effects, synthesised in code by voice name.

#include <string_view>
#include <vector>

#include "platform/media/sound_clip.h"

namespace trackpaws {

// Sounds made in code, as the game ships no recordings. Each voice is one recipe: "chime" (the
// default), "click", "siren", "gate" (a clank and creak), "countdown" and "tick" beeps,
// "fanfare" and "letdown" jingles, animal calls ("bark", "meow", "roar", "neigh", "squeak",
// "chirp", "thump"), and the music of music_synth.h ("tuneBright", "tuneStroll", "tuneDrive"),
// which fills its length in whole bars, so it repeats without a seam.
std::vector<std::string_view> voice_names();
bool is_voice(std::string_view voice);

// The voice, exactly `seconds` long; nothing for a voice it doesn't have.
SampleBuffer synthesise_clip(std::string_view voice, float seconds, int sample_rate = 22050);

// What a clip plays: its own samples, else its voice. Its name plays no part.
SampleBuffer clip_sound(const SoundClip& clip, int sample_rate = 22050);

}  // namespace trackpaws
