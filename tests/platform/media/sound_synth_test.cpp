// Tests of the synthesised sound effects.
#include "platform/media/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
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

TEST(SoundSynth, EveryVoiceSoundsForExactlyItsLength) {
  const std::vector<std::string_view> voices = voice_names();
  ASSERT_GE(voices.size(), 15u);
  for (std::string_view voice : voices) {
    const float seconds = voice.starts_with("tune") ? 8.0f : 1.3f;
    const SampleBuffer b = synthesise_clip(voice, seconds, 22050);
    const std::string name(voice);
    EXPECT_EQ(b.sample_rate, 22050) << name;
    EXPECT_EQ(b.samples.size(), static_cast<std::size_t>(std::lround(seconds * 22050))) << name;
    EXPECT_GT(peak(b), 0.1f) << name << " is silent";
    EXPECT_LE(peak(b), 1.0f) << name;
  }
}

TEST(SoundSynth, VoicesSoundTheirOwnWay) {
  const SampleBuffer click = synthesise_clip("click", 0.5f);
  const SampleBuffer siren = synthesise_clip("siren", 0.5f);
  const SampleBuffer roar = synthesise_clip("roar", 0.5f);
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
  const SampleBuffer one = synthesise_clip("tuneBright", 4.0f);
  const SampleBuffer two = synthesise_clip("tuneStroll", 4.0f);
  const SampleBuffer race = synthesise_clip("tuneDrive", 4.0f);
  EXPECT_NE(one.samples, two.samples);
  EXPECT_NE(one.samples, race.samples);
}

TEST(SoundSynth, MusicLoopsEndWhereTheyBegin) {
  // Whole bars: the loop's last beat leads into its first, so the wave has no jump at the seam.
  const SampleBuffer race = synthesise_clip("tuneDrive", 6.0f);
  EXPECT_LT(std::abs(race.samples.back() - race.samples.front()), 0.1f);
}

TEST(SoundSynth, AClipOfNoLengthHasNoSamples) {
  EXPECT_TRUE(synthesise_clip("click", 0.0f).empty());
  EXPECT_TRUE(synthesise_clip("click", -1.0f).empty());
}

std::unique_ptr<SoundClip> sound(const std::string& name, const char* values) {
  return std::unique_ptr<SoundClip>(
      static_cast<SoundClip*>(read_sound_clip(name, Json::parse(values)).release()));
}

TEST(SoundSynth, AClipSoundsAsItsVoiceWhateverItIsCalled) {
  // A clip named like a siren but given the click voice clicks; renamed, it sounds the same.
  const auto named_siren = sound("SirenSound", R"({"length": 0.5, "voice": "click"})");
  const auto renamed = sound("AnythingElse", R"({"length": 0.5, "voice": "click"})");
  EXPECT_EQ(clip_sound(*named_siren).samples, synthesise_clip("click", 0.5f).samples);
  EXPECT_EQ(clip_sound(*renamed).samples, clip_sound(*named_siren).samples);
  EXPECT_NE(clip_sound(*named_siren).samples, synthesise_clip("siren", 0.5f).samples);
  // Without a voice every clip chimes, whatever its name says.
  EXPECT_EQ(clip_sound(*sound("DogBark", R"({"length": 0.5})")).samples,
            synthesise_clip("chime", 0.5f).samples);
}

TEST(SoundSynth, AnUnknownVoiceIsAnErrorNamingTheVoices) {
  try {
    sound("Click", R"({"length": 0.5, "voice": "kazoo"})");
    ADD_FAILURE() << "an unknown voice was read";
  } catch (const FieldError& e) {
    EXPECT_THAT(e.what(),
                ::testing::HasSubstr(R"(sound "Click": voice: expected one of "chime",)"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr(R"(got "kazoo")"));
  }
}

}  // namespace
}  // namespace trackpaws
