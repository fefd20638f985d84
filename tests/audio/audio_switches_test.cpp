// Tests of the music and sound switches and the fades.
#include "audio/audio_switches.h"

#include <cmath>
#include <functional>
#include <memory>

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
      if (set_up) set_up(source, *made);
    });
    rt.scenes().load("Audio");
    rt.frame(kFrame);
    object = rt.scenes().current()->find("Player");
    return *made;
  }
  SoundSource& source() { return *object->get_component<SoundSource>(); }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
  SceneObject* object = nullptr;
};

TEST_F(AudioSwitches, MusicPlaysOnlyWithTheSwitchOnAndPlaysAgainOnEachActivation) {
  rt.preferences().set_int(keys::Music, 2);
  load<musicController>();
  EXPECT_FALSE(source().is_playing());

  rt.preferences().set_int(keys::Music, 1);
  object->set_active(false);
  object->set_active(true);
  EXPECT_TRUE(source().is_playing());
  run(1.0);
  object->set_active(false);
  object->set_active(true);
  EXPECT_DOUBLE_EQ(source().time(), 0.0) << "a fresh activation starts the track over";
}

TEST_F(AudioSwitches, PauseKeepsThePlaceAndResumeStartsATrackThatNeverPlayed) {
  rt.preferences().set_int(keys::Music, 0);
  auto& music = load<musicController>();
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
  fade.SoundFadeIn();
  EXPECT_EQ(rt.routines().running_count(), 0u);
  source().set_volume(0.0f);
  fade.SoundFadeOut();
  EXPECT_EQ(rt.routines().running_count(), 0u);

  rt.preferences().set_int(keys::Music, 0);
  auto& silent = load<SoundFadeManager>([](SoundSource& source, SoundFadeManager& f) {
    source.set_volume(0.0f);
    f.FadeIn = true;
    f.FadeInSpeed = 0.5f;
  });
  silent.SoundFadeIn();
  run(1.0);
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
}

}  // namespace
}  // namespace trackpaws
