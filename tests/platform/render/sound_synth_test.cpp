#include "platform/render/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace trackpaws {
namespace {

float peak(const SampleBuffer& b) {
  float p = 0.0f;
  for (float s : b.samples)
    p = std::max(p, std::abs(s));
  return p;
}

// How often the wave crosses zero a second: a rough pitch, enough to tell sounds apart.
double crossings_per_second(const SampleBuffer& b) {
  int crossings = 0;
  for (std::size_t i = 1; i < b.samples.size(); ++i) {
    if ((b.samples[i - 1] < 0.0f) != (b.samples[i] < 0.0f)) ++crossings;
  }
  return crossings * static_cast<double>(b.sample_rate) / static_cast<double>(b.samples.size());
}

TEST(SoundSynth, EveryClipOfTheGameSoundsForExactlyItsLength) {
  const struct {
    const char* name;
    float seconds;
  } clips[] = {{"ClickSound", 0.2f},
               {"sirenSound", 3.0f},
               {"GrillOpenSound", 1.5f},
               {"CountdownBeep", 0.5f},
               {"ScoreSound", 0.2f},
               {"MissionCompletedSound", 2.0f},
               {"MissionFailedSound", 2.0f},
               {"DogBark", 1.0f},
               {"CatMeow", 1.0f},
               {"TigerRoar", 1.5f},
               {"HorseNeigh", 1.2f},
               {"RabbitSqueak", 0.6f},
               {"MenuTrackOne", 8.0f},
               {"MenuTrackTwo", 8.0f},
               {"RaceMusic", 8.0f},
               {"Whatever", 0.5f}};
  for (const auto& clip : clips) {
    const SampleBuffer b = synthesise_clip(clip.name, clip.seconds, 22050);
    EXPECT_EQ(b.sample_rate, 22050) << clip.name;
    EXPECT_EQ(b.samples.size(), static_cast<std::size_t>(std::lround(clip.seconds * 22050)))
        << clip.name;
    EXPECT_GT(peak(b), 0.1f) << clip.name << " is silent";
    EXPECT_LE(peak(b), 1.0f) << clip.name;
  }
}

TEST(SoundSynth, NamesPickTheirOwnSounds) {
  const SampleBuffer click = synthesise_clip("ClickSound", 0.5f);
  const SampleBuffer siren = synthesise_clip("sirenSound", 0.5f);
  const SampleBuffer roar = synthesise_clip("TigerRoar", 0.5f);
  // A click is over at once; a siren wails on about 850 Hz.
  const auto tail = [](const SampleBuffer& b) {
    return *std::max_element(b.samples.begin() + static_cast<long>(b.samples.size() / 2),
                             b.samples.end());
  };
  EXPECT_LT(tail(click), 0.01f);
  EXPECT_GT(tail(siren), 0.3f);
  EXPECT_NEAR(crossings_per_second(siren) / 2, 850.0, 150.0);
  EXPECT_NE(roar.samples, siren.samples);
  // The two menu tracks and the race music are different tunes.
  const SampleBuffer one = synthesise_clip("MenuTrackOne", 4.0f);
  const SampleBuffer two = synthesise_clip("MenuTrackTwo", 4.0f);
  const SampleBuffer race = synthesise_clip("RaceMusic", 4.0f);
  EXPECT_NE(one.samples, two.samples);
  EXPECT_NE(one.samples, race.samples);
}

TEST(SoundSynth, MusicLoopsEndWhereTheyBegin) {
  // Whole bars: the loop's last beat leads into its first, so the wave has no jump at the seam.
  const SampleBuffer race = synthesise_clip("RaceMusic", 6.0f);
  EXPECT_LT(std::abs(race.samples.back() - race.samples.front()), 0.1f);
}

TEST(SoundSynth, AClipOfNoLengthHasNoSamples) {
  EXPECT_TRUE(synthesise_clip("ClickSound", 0.0f).empty());
  EXPECT_TRUE(synthesise_clip("ClickSound", -1.0f).empty());
}

}  // namespace
}  // namespace trackpaws
