// Tests of the tap-driven rider.
#include <gtest/gtest.h>

#include <string>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "racers/racers_fixture.h"
#include "racers/rapid_input_demo.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

using racers_test::kFrame;
using racers_test::PlayLog;

// The rider of the scenario fixture, driven frame by frame.
class RapidInputDemoTest : public ::testing::Test {
 protected:
  RapidInputDemoTest() { install_game(rt); }

  void load() {
    rt.scenes().load(register_scene_file(
        rt, std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/ride.json"));
    rt.frame(kFrame);
    SceneObject* rider = rt.scenes().current()->object_at("/Rider");
    ASSERT_NE(rider, nullptr);
    sound = rider->get_component<SoundSource>();
    mover = rider->get_component<PathMover>();
  }

  void press_up() {
    rt.input().key_down(Key::UpArrow);
    rt.input().key_up(Key::UpArrow);
    rt.frame(kFrame);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
  PlayLog plays{rt};
  SoundSource* sound = nullptr;
  PathMover* mover = nullptr;
};

TEST_F(RapidInputDemoTest, CyclingRestartsThePedallingSoundOnEveryInputFrame) {
  for (const int cycling : {0, 1}) {
    rt.preferences().set_int(keys::Cycling, cycling);
    plays.times.clear();
    load();
    press_up();
    frames(5);
    press_up();
    // A finger held down is an input in each of its frames.
    rt.input().set_touches({{0, {100.0f, 100.0f}}});
    frames(4);
    rt.input().set_touches({});
    frames(60);
    EXPECT_EQ(plays.times.size(), cycling == 1 ? 6u : 0u) << "Cycling " << cycling;
  }
}

TEST_F(RapidInputDemoTest, TheSoundFollowsTheSpeedWhileItIsQuietAndLow) {
  load();
  sound->set_pitch(1.0f);
  press_up();
  // The first eased frame, once the 0.05 s wait is over.
  for (int i = 0; i < 10 && sound->pitch() == 1.0f; ++i)
    rt.frame(kFrame);
  EXPECT_FLOAT_EQ(sound->volume(), mover->speed * 0.1f);
  const float target = 2.0f * mover->speed / 15.0f;
  EXPECT_FLOAT_EQ(sound->pitch(), target * 0.00725f + 1.0f * (1.0f - 0.00725f));

  // A loud source keeps its volume and a pitch of 3 or more is left to the scene.
  frames(60);
  sound->set_volume(0.8f);
  sound->set_pitch(3.0f);
  press_up();
  frames(10);
  EXPECT_FLOAT_EQ(sound->volume(), 0.8f);
  EXPECT_FLOAT_EQ(sound->pitch(), 3.0f);
}

// Without a positive slow-down time the rider stops at once, also while the game is stopped,
// rather than running off at a speed that is not a number or that grows.
TEST_F(RapidInputDemoTest, ASlowDownTimeNotAboveZeroStopsTheRiderAtOnce) {
  for (const float slow_time : {0.0f, -0.5f}) {
    load();
    auto* rider = rt.scenes().current()->object_at("/Rider")->get_component<RapidInputDemo>();
    rider->slowTime = slow_time;
    rider->delay = 0.0f;
    rt.set_time_scale(0.0f);
    press_up();
    frames(5);
    EXPECT_EQ(mover->speed, 0.0f) << "slowTime " << slow_time;
    rt.set_time_scale(1.0f);
    press_up();
    frames(30);
    EXPECT_EQ(mover->speed, 0.0f) << "slowTime " << slow_time;
  }
}

}  // namespace
}  // namespace trackpaws
