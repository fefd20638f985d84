// Tests of the synthesised music tracks.
#include "platform/media/music_synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace trackpaws {
namespace {

// The largest step between neighbouring samples that nine in ten steps stay under.
float typical_step(const std::vector<float>& s) {
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i)
    steps.push_back(std::abs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 9 / 10),
                   steps.end());
  return steps[steps.size() * 9 / 10];
}

float loudness(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i)
    sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

TEST(MusicSynth, EachTrackFillsItsLengthAndLoopsWithoutASeam) {
  for (const char* voice : {"tuneBright", "tuneStroll", "tuneDrive"}) {
    const auto track = synthesise_music(voice, 32.0f, 22050);
    ASSERT_TRUE(track) << voice;
    const std::vector<float>& s = track->samples;
    ASSERT_EQ(s.size(), 32u * 22050u) << voice;
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.0f) << voice;
    // The step from the last sample to the first is no bigger than the wave's ordinary steps.
    EXPECT_LE(std::abs(s.front() - s.back()), 1.5f * typical_step(s)) << voice;
    // It plays all the way through: every second of it is heard.
    for (std::size_t second = 0; second < 32; ++second)
      EXPECT_GT(loudness(s, second * 22050, 22050), 0.03f) << voice << " at " << second << " s";
  }
}

TEST(MusicSynth, TheThreeTracksAreDifferentTunesAndOtherNamesAreNotMusic) {
  const auto one = synthesise_music("tuneBright", 4.0f);
  const auto two = synthesise_music("tuneStroll", 4.0f);
  const auto race = synthesise_music("tuneDrive", 4.0f);
  EXPECT_NE(one->samples, two->samples);
  EXPECT_NE(one->samples, race->samples);
  EXPECT_FALSE(synthesise_music("click", 4.0f));
  EXPECT_TRUE(is_music_voice("tuneDrive"));
  EXPECT_FALSE(is_music_voice("click"));
  EXPECT_TRUE(synthesise_music("tuneDrive", 0.0f)->empty());
}

}  // namespace
}  // namespace trackpaws
