// The audio components on objects a scene may lay out in any order, and the fade's pace.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_switches.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 50;

// One object named "Player", its components added by `lay_out` in the scene's order.
class AudioLayout : public ::testing::Test {
 protected:
  AudioLayout() {
    install_game(rt);
    rt.resources().add(std::make_unique<SoundClip>("Tune", 30.0f));
    rt.preferences().set_int(keys::Music, 1);
    rt.preferences().set_int(keys::Sound, 1);
  }

  // Each load a scene of its own, so one test can lay out several.
  void load(std::function<void(SceneObject&)> lay_out) {
    const std::string name = "Audio" + std::to_string(++loads_);
    rt.scenes().register_scene(name,
                               [lay_out](Scene& scene) { lay_out(scene.create_object("Player")); });
    rt.scenes().load(name);
    rt.frame(kFrame);
    object = rt.scenes().current()->find("Player");
  }
  static SoundSource& add_source(SceneObject& object) {
    auto& source = object.add_component<SoundSource>();
    source.clip = object.runtime().resources().find<SoundClip>("sound", "Tune");
    return source;
  }
  SoundSource* source() { return object->get_component<SoundSource>(); }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
  SceneObject* object = nullptr;

 private:
  int loads_ = 0;
};

TEST_F(AudioLayout, MusicAndSoundControllersPlayWhicheverComponentTheSceneListsFirst) {
  struct Case {
    std::string what;
    std::function<void(SceneObject&)> lay_out;
  };
  const std::vector<Case> cases = {
      {"music, controller first",
       [](SceneObject& o) {
         o.add_component<musicController>();
         add_source(o);
       }},
      {"music, source first",
       [](SceneObject& o) {
         add_source(o);
         o.add_component<musicController>();
       }},
      {"sound, controller first",
       [](SceneObject& o) {
         o.add_component<soundController>();
         add_source(o);
       }},
      {"sound, source first",
       [](SceneObject& o) {
         add_source(o);
         o.add_component<soundController>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.lay_out);
    EXPECT_TRUE(source()->is_playing());
    EXPECT_FALSE(rt.log().contains("SoundSource on \"Player\" can't play while disabled"));
    object->set_active(false);
    object->set_active(true);
    EXPECT_TRUE(source()->is_playing()) << "and again on the next activation";
  }
}

TEST_F(AudioLayout, AFadeWithoutASoundSourceSaysSoInsteadOfCrashing) {
  for (const bool fade_in : {true, false}) {
    SCOPED_TRACE(fade_in ? "fade in" : "fade out");
    rt.log().clear();
    load([fade_in](SceneObject& o) {
      auto& fade = o.add_component<SoundFadeManager>();
      fade.FadeIn = fade_in;
      fade.FadeOut = !fade_in;
    });
    run(1.0);
    EXPECT_EQ(rt.log().lines(), std::vector<std::string>{
                                    "SoundFadeManager on \"/Player\" has no SoundSource to fade"});
    object->get_component<SoundFadeManager>()->SoundFadeIn();
    object->get_component<SoundFadeManager>()->SoundFadeOut();
    run(1.0);
    EXPECT_EQ(rt.log().lines().size(), 1u) << "a later request does nothing";
  }
}

// Speed 0.5 and a delay of 0.1 s at 50 frames a second: 0.01 every fifth frame, so the track
// reaches full volume after 100 steps, about 10 s; a wait a frame too long would take 12 s.
TEST_F(AudioLayout, AFadeInAtHalfSpeedWithATenthOfASecondDelayTakesAboutTenSeconds) {
  load([](SceneObject& o) {
    add_source(o).set_volume(0.0f);
    auto& fade = o.add_component<SoundFadeManager>();
    fade.FadeIn = true;
    fade.FadeInSpeed = 0.5f;
    fade.FadeInDelay = 0.1f;
  });
  run(1.0);
  EXPECT_NEAR(source()->volume(), 0.11f, 1e-4f) << "a step at once, then one per 0.1 s";
  run(8.5);
  EXPECT_NEAR(source()->volume(), 0.96f, 1e-4f);
  run(0.7);
  EXPECT_FLOAT_EQ(source()->volume(), 1.0f);
}

}  // namespace
}  // namespace trackpaws
