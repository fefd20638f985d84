// Tests of the tap-driven rider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/media/state_animator.h"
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
using ::testing::Contains;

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
    demo = rider->get_component<RapidInputDemo>();
    states = rider->find_child("PlayerRacer_Rigged")->get_component<StateAnimator>();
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
  RapidInputDemo* demo = nullptr;
  StateAnimator* states = nullptr;
};

TEST_F(RapidInputDemoTest, TheRiderStandsIdleFromTheStartOnlyInARace) {
  for (const int race : {0, 1}) {
    rt.preferences().set_int(keys::Race, race);
    load();
    EXPECT_EQ(states->get_bool("IsIdle"), race == 1) << "Race " << race;
    EXPECT_FALSE(states->get_bool("IsRun")) << "Race " << race;
    press_up();
    frames(60);
    EXPECT_EQ(states->get_bool("IsIdle"), race == 1) << "Race " << race;
    EXPECT_EQ(rt.log().contains("Speed less then 5"), race == 1) << "Race " << race;
  }
}

// With the game stopped and no wait, the slow-down holds the speed one press gave, so the state
// shows on which side of 5 that speed lies.
TEST_F(RapidInputDemoTest, TheRiderRunsAboveSpeedFiveAndStandsIdleAtOrBelowIt) {
  struct Case {
    float added;
    bool running;
    const char* line;
  };
  const Case cases[] = {{4.0f, false, "Speed less then 5"},
                        {5.0f, false, "Speed less then 5"},
                        {5.5f, true, "Speed Greater then 5"},
                        {15.0f, true, "Speed Greater then 5"}};
  rt.preferences().set_int(keys::Race, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE("addSpeed " + std::to_string(c.added));
    load();
    demo->addSpeed = c.added;
    demo->delay = 0.0f;
    rt.set_time_scale(0.0f);
    rt.log().clear();
    press_up();
    frames(2);
    EXPECT_FLOAT_EQ(mover->speed, c.added);
    EXPECT_EQ(states->get_bool("IsRun"), c.running);
    EXPECT_EQ(states->get_bool("IsIdle"), !c.running);
    EXPECT_TRUE(rt.log().contains(c.line));
    rt.set_time_scale(1.0f);
  }
}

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

// With "Cycling" on, each input switches the cycle's clip player on and plays its pedalling clip.
TEST_F(RapidInputDemoTest, EachInputPedalsTheCycleWithCyclingOn) {
  rt.preferences().set_int(keys::Cycling, 1);
  load();
  ClipPlayer& cycle =
      *rt.scenes().current()->object_at("/Rider/Cycle")->get_component<ClipPlayer>();
  ASSERT_FALSE(cycle.enabled());
  press_up();
  EXPECT_TRUE(cycle.enabled());
  EXPECT_TRUE(cycle.is_playing("Pedal"));
}

// The sound follows the speed only while it is at most half loud and its pitch below 3.
TEST_F(RapidInputDemoTest, TheSoundFollowsTheSpeedUpToItsBounds) {
  struct Case {
    float volume, pitch;
    bool volume_follows, pitch_follows;
  };
  for (const Case& c : {Case{0.5f, 2.99f, true, true}, Case{0.51f, 3.0f, false, false}}) {
    SCOPED_TRACE("volume " + std::to_string(c.volume) + ", pitch " + std::to_string(c.pitch));
    load();
    sound->set_volume(c.volume);
    sound->set_pitch(c.pitch);
    press_up();
    frames(4);  // past the 0.05 s wait: the slow-down has stepped at least once
    ASSERT_LT(mover->speed, 2.0f);
    EXPECT_FLOAT_EQ(sound->volume(), c.volume_follows ? mover->speed * 0.1f : c.volume);
    if (c.pitch_follows) {
      EXPECT_LT(sound->pitch(), c.pitch);
    } else {
      EXPECT_FLOAT_EQ(sound->pitch(), c.pitch);
    }
  }
}

// A slow-down time of a second or more eases over that time rather than stopping at once.
TEST_F(RapidInputDemoTest, ALongSlowDownEasesOverItsWholeTime) {
  load();
  demo->slowTime = 2.0f;
  demo->delay = 0.0f;
  press_up();
  frames(60);  // one second of the two
  EXPECT_NEAR(mover->speed, 1.0f, 0.05f);
  frames(61);
  EXPECT_FLOAT_EQ(mover->speed, 0.0f);
}

// A scene that gives the rider no positive slow-down time is told, naming the rider and the value.
TEST_F(RapidInputDemoTest, ASceneSlowDownTimeNotAboveZeroIsLogged) {
  std::ifstream fixture(std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/ride.json");
  std::string text((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
  const std::string fields = R"("fields": {"myCycle")";
  ASSERT_NE(text.find(fields), std::string::npos);
  text.replace(text.find(fields), fields.size(), R"("fields": {"slowTime": 0, "myCycle")");
  const auto file = std::filesystem::temp_directory_path() /
                    ("trackpaws-ride-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << text;
  rt.scenes().load(register_scene_file(rt, file));
  rt.frame(kFrame);
  std::filesystem::remove(file);
  EXPECT_THAT(
      rt.log().lines(),
      Contains(
          R"(RapidInputDemo on "/Rider": slowTime 0 is not above 0, so the rider stops at once)"));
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
