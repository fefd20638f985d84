// Tests of the music and sound switches and the fades.
#include "audio/audio_switches.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 50;

// A runtime with the game's types and one object carrying a sound source and the component
// under test, made once the preferences are set.
class AudioSwitches : public ::testing::Test {
 protected:
  AudioSwitches() {
    install_game(rt);
    // Added before any scene is built, since load looks the clip up by this name.
    rt.resources().add(std::make_unique<SoundClip>("Tune", 30.0f));
  }

  template <class T>
  T& load(std::function<void(SoundSource&, T&)> set_up = {}) {
    T* made = nullptr;
    rt.scenes().register_scene("Audio", [&made, set_up](Scene& scene) {
      SceneObject& object = scene.create_object("Player");
      auto& source = object.add_component<SoundSource>();
      source.clip = scene.runtime().resources().find<SoundClip>("sound", "Tune");
      made = &object.add_component<T>();
      // Runs while the scene is being built, so fields such as FadeIn are set before the first
      // frame.
      if (set_up) set_up(source, *made);
    });
    rt.scenes().load("Audio");
    rt.frame(kFrame);
    // Looked up again on each call, as a test may load twice; source() then reads the newest
    // object.
    object = rt.scenes().current()->find("Player");
    return *made;
  }
  SoundSource& source() { return *object->get_component<SoundSource>(); }
  void run(double seconds) {
    // Rounded rather than cut off, so a quotient just under a whole number doesn't lose a frame:
    // 1.0 second is 50 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
  SceneObject* object = nullptr;
};

TEST_F(AudioSwitches, MusicPlaysOnlyWithTheSwitchOnAndPlaysAgainOnEachActivation) {
  // Only 1 counts as on; 2 must stay silent just as 0 would.
  rt.preferences().set_int(keys::Music, 2);
  load<musicController>();
  EXPECT_FALSE(source().is_playing());

  rt.preferences().set_int(keys::Music, 1);
  object->set_active(false);
  object->set_active(true);
  EXPECT_TRUE(source().is_playing());
  // Moves the track off its start, so that a time of 0 afterwards proves a restart.
  run(1.0);
  object->set_active(false);
  object->set_active(true);
  EXPECT_DOUBLE_EQ(source().time(), 0.0) << "a fresh activation starts the track over";
}

TEST_F(AudioSwitches, PauseKeepsThePlaceAndResumeStartsATrackThatNeverPlayed) {
  rt.preferences().set_int(keys::Music, 0);
  auto& music = load<musicController>();
  // Pausing a track that is not playing leaves it stopped, not paused.
  music.MusicPause();
  EXPECT_FALSE(source().is_paused());
  music.MusicResume();
  EXPECT_TRUE(source().is_playing());
  EXPECT_DOUBLE_EQ(source().time(), 0.0);
  run(1.0);
  music.MusicPause();
  const double paused_at = source().time();
  EXPECT_TRUE(source().is_paused());
  run(1.0);
  music.MusicResume();
  EXPECT_TRUE(source().is_playing());
  EXPECT_DOUBLE_EQ(source().time(), paused_at);
}

TEST_F(AudioSwitches, SoundPlaysAtEveryActivationWhileTheSwitchIsOn) {
  rt.preferences().set_int(keys::Sound, 1);
  load<soundController>();
  // The activation made by load counts as the first, so two more make 3.
  int plays = source().is_playing() ? 1 : 0;
  for (int i = 0; i < 2; ++i) {
    object->set_active(false);
    object->set_active(true);
    plays += source().is_playing() ? 1 : 0;
  }
  EXPECT_EQ(plays, 3);
  rt.preferences().set_int(keys::Sound, 0);
  object->set_active(false);
  object->set_active(true);
  EXPECT_FALSE(source().is_playing());
}

TEST_F(AudioSwitches, AFadeStepsByScaledFrameTimeAndNotWhileTheGameIsStopped) {
  rt.preferences().set_int(keys::Music, 1);
  load<SoundFadeManager>([](SoundSource& source, SoundFadeManager& fade) {
    source.set_volume(0.0f);
    fade.FadeIn = true;
    fade.FadeInSpeed = 0.5f;
    fade.FadeInDelay = 0.1f;
  });
  run(1.0);
  // At 50 frames a second each step adds 0.5 x 0.02 = 0.01, about ten steps a second.
  EXPECT_NEAR(source().volume(), 0.1f, 0.021f);
  rt.set_time_scale(0.0f);
  const float stopped_at = source().volume();
  run(2.0);
  EXPECT_FLOAT_EQ(source().volume(), stopped_at);
  rt.set_time_scale(1.0f);
  // About 0.9 is left, or 90 steps. With five frames to a step that takes 9 seconds, and with six
  // 10.8, so 12 is enough either way.
  run(12.0);
  EXPECT_FLOAT_EQ(source().volume(), 1.0f);
  EXPECT_EQ(rt.routines().running_count(), 0u) << "the fade ends at full volume";
}

TEST_F(AudioSwitches, FadesAtTheirEndDoNothingAndWithoutMusicNoFadeStarts) {
  rt.preferences().set_int(keys::Music, 1);
  auto& fade = load<SoundFadeManager>([](SoundSource& source, SoundFadeManager& f) {
    source.set_volume(1.0f);
    f.FadeInSpeed = 0.5f;
  });
  // Already at full volume, so no routine may start; the fade out below is the same case at zero.
  fade.SoundFadeIn();
  EXPECT_EQ(rt.routines().running_count(), 0u);
  source().set_volume(0.0f);
  fade.SoundFadeOut();
  EXPECT_EQ(rt.routines().running_count(), 0u);

  rt.preferences().set_int(keys::Music, 0);
  // The second load makes a new object, so source() no longer means the one that fade worked on.
  // With music off, neither FadeIn nor the direct call may raise the volume.
  auto& silent = load<SoundFadeManager>([](SoundSource& source, SoundFadeManager& f) {
    source.set_volume(0.0f);
    f.FadeIn = true;
    f.FadeInSpeed = 0.5f;
  });
  silent.SoundFadeIn();
  run(1.0);
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
}

// Frame times and waits exact in binary, so that each wait lasts a whole number of frames: at
// 0.125 s a frame a wait of 0.25 s of scaled time is 2 frames at time scale 1 and 4 at 0.5. A
// step moves the volume by the speed times the scaled frame time (0.125 x scale).
TEST_F(AudioSwitches, FadesStepByTheScaledFrameTimeOnceEveryDelay) {
  struct Case {
    const char* name;
    bool fade_in, fade_out;
    float scale;
    float start;
    std::vector<float> volumes;  // after each of the first frames
  };
  const Case cases[] = {
      {"a fade-out by itself",
       false,
       true,
       1.0f,
       1.0f,
       {0.95f, 0.95f, 0.9f, 0.9f, 0.85f, 0.85f, 0.8f, 0.8f}},
      {"a fade-out at half speed",
       false,
       true,
       0.5f,
       1.0f,
       {0.975f, 0.975f, 0.975f, 0.975f, 0.95f, 0.95f, 0.95f, 0.95f}},
      {"a fade-in by itself",
       true,
       false,
       1.0f,
       0.5f,
       {0.55f, 0.55f, 0.6f, 0.6f, 0.65f, 0.65f, 0.7f, 0.7f}},
      {"fade-in and fade-out both set: only the fade-in",
       true,
       true,
       1.0f,
       0.5f,
       {0.55f, 0.55f, 0.6f, 0.6f, 0.65f, 0.65f, 0.7f, 0.7f}},
      {"neither set", false, false, 1.0f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
  };
  rt.preferences().set_int(keys::Music, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.set_time_scale(c.scale);
    rt.scenes().register_scene("Fade", [&c](Scene& scene) {
      SceneObject& object = scene.create_object("Player");
      object.add_component<SoundSource>().set_volume(c.start);
      auto& fade = object.add_component<SoundFadeManager>();
      fade.FadeIn = c.fade_in;
      fade.FadeOut = c.fade_out;
      fade.FadeInSpeed = 0.4f;
      fade.FadeOutSpeed = 0.4f;
      fade.FadeInDelay = 0.25f;
      fade.FadeOutDelay = 0.25f;
    });
    rt.scenes().load("Fade");
    std::vector<float> volumes;
    for (std::size_t i = 0; i < c.volumes.size(); ++i) {
      rt.frame(0.125);
      volumes.push_back(
          rt.scenes().current()->find("Player")->get_component<SoundSource>()->volume());
    }
    ASSERT_EQ(volumes.size(), c.volumes.size());
    for (std::size_t i = 0; i < volumes.size(); ++i)
      EXPECT_NEAR(volumes[i], c.volumes[i], 1e-5) << "after frame " << i + 1;
  }
}

// Left unset in a scene, a fade manager starts no fade and its steps move nothing.
TEST_F(AudioSwitches, AFadeManagerLeftUnsetFadesNothing) {
  rt.preferences().set_int(keys::Music, 1);
  auto& fade = load<SoundFadeManager>(
      [](SoundSource& source, SoundFadeManager&) { source.set_volume(0.5f); });
  EXPECT_FALSE(fade.FadeIn);
  EXPECT_FALSE(fade.FadeOut);
  EXPECT_EQ(rt.routines().running_count(), 0u);
  fade.SoundFadeIn();
  fade.SoundFadeOut();
  run(1.0);
  EXPECT_FLOAT_EQ(source().volume(), 0.5f);
}

// A fade that overshoots stops at the end of the range, and the routine ends there.
TEST_F(AudioSwitches, AFadeOutEndsAtSilence) {
  rt.preferences().set_int(keys::Music, 1);
  load<SoundFadeManager>([](SoundSource& source, SoundFadeManager& fade) {
    source.set_volume(0.3f);
    fade.FadeOut = true;
    fade.FadeOutSpeed = 5.0f;
    fade.FadeOutDelay = 0.0f;
  });
  run(0.2);
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
  EXPECT_EQ(rt.routines().running_count(), 0u);
}

}  // namespace
}  // namespace trackpaws
