#pragma once

// The game's music tracks, synthesised in code.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/media/sound_clip.h"

namespace trackpaws {

// The game's music, composed in code as it ships no recordings: two menu tracks and the race
// music, each with a melody, chords, a bass line and drums. A track fills exactly `seconds` in
// whole bars, and notes still ringing at the end sound on at the start, so it loops without a
// seam. The voices: "tuneBright" (the first menu track), "tuneStroll" (the second) and
// "tuneDrive" (the race); other voices are not music and get nothing.
std::optional<SampleBuffer> synthesise_music(std::string_view voice, float seconds,
                                             int sample_rate = 22050);
std::vector<std::string_view> music_voice_names();
bool is_music_voice(std::string_view voice);

}  // namespace trackpaws
