#pragma once

#include <string_view>

#include "platform/media/sound_clip.h"

namespace trackpaws {

// The sound of a clip, made in code from its name, as the game ships no recordings: clicks,
// gates, the siren, countdown beeps, the score tick, win and lose jingles, the animals' calls
// (barks, meows, roars, neighs, squeaks), and the music of music_synth.h. Exactly `seconds`
// long; a name it doesn't know gets a soft chime.
SampleBuffer synthesise_clip(std::string_view name, float seconds, int sample_rate = 22050);

}  // namespace trackpaws
