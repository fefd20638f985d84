#pragma once

#include <optional>
#include <string_view>

#include "platform/media/sound_clip.h"

namespace trackpaws {

// The game's music, composed in code as it ships no recordings: two menu tracks and the race
// music, each with a melody, chords, a bass line and drums. A track fills exactly `seconds` in
// whole bars, and notes still ringing at the end sound on at the start, so it loops without a
// seam. The voices are "MenuTrackOne", "MenuTrackTwo" and "RaceMusic"; other names are not music.
std::optional<SampleBuffer> synthesise_music(std::string_view voice, float seconds,
                                             int sample_rate = 22050);

}  // namespace trackpaws
