// Tests of the player's tap-driven runner.
#include "racers/dog_controller.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "racers_fixture.h"

namespace trackpaws {
namespace {

using racers_test::add_clips;
using racers_test::add_race_controller;
using racers_test::add_sound;
using racers_test::RacersFixture;

// What a test's race scene holds besides the player's runner.
struct Race {
  bool with_manager = true;
  bool with_mover = true;
  float track_length = 1000.0f;
  // Runs on the control while it is still disabled, so the values are in place when it
  // initialises.
  std::function<void(DogController&)> setup = nullptr;
};

// Drives the player's runner by key or touch in a small race scene and reads the effect from its
// path mover, clips, sound and the race controller's cameras. The tests share one pattern:
// `load_race` builds the scene, `gameStart` opens the race to input, and a tap or hold is followed
// by counted frames at 60 a second. With the default settings used by most of them, an input adds
// 2 to the speed, the top speed is 15, and a release eases the speed to 7.5 over half a second.
class DogControllerTest : public ::testing::Test, public RacersFixture {
 protected:
  // The race scene with the player's runner in its box ("Attack" looping). Its control starts
  // disabled and is enabled, as the runner's arrival does; it initialises in the next frame.
  void load_race(const Race& race = {}) {
    load("GamePlay", [&](Scene& scene) {
      // Left out, the control has no race state to ask; `manager` then stays null and the test
      // must not use it.
      if (race.with_manager) manager = &add_race_controller(scene);
      Path& track = scene.create_object("Track").add_component<Path>();
      track.set_points({{0, 0, 0}, {0, 0, race.track_length}});
      SceneObject& runner = scene.create_object("Runner");
      runner.set_tag("Player");
      // Deliberately off the track, so that a runner found at the path's start must have been put
      // there by its control.
      runner.set_local_position({5, 0, -5});
      if (race.with_mover) {
        mover = &runner.add_component<PathMover>();
        mover->path = &track;
      }
      clips = &add_clips(runner);
      sound = &add_sound(runner);
      control = &runner.add_component<DogController>();
      // Disabled while the scene loads, so that it initialises only after the clips below are set
      // going.
      control->set_enabled(false);
      if (race.setup) race.setup(*control);
    });
    clips->set_wrap("Attack", WrapMode::Loop);
    clips->play("Attack");
    control->set_enabled(true);
    // This frame lets the control initialise; a test that sets the race state earlier would do so
    // before it is ready.
    frame();
  }

  // The key goes up only after the last frame, so exactly `count` frames see it held, and the
  // release shows in the frame that follows.
  void hold_up(int count) {
    rt.input().key_down(Key::UpArrow);
    frames(count);
    rt.input().key_up(Key::UpArrow);
  }
  void tap() { hold_up(1); }
  void touch(float x) {
    // One touch for a single frame; `x` decides whether it counts, and the height is the same
    // throughout.
    rt.input().set_touches({{0, {x, 100.0f}}});
    frame();
    rt.input().set_touches({});
  }

  float speed() const { return mover->speed; }
  float z() const { return mover->object().position().z; }
  // An accepted first input moves the picture from view 1 to view 0, so both must have changed.
  bool camera_switched() const {
    return manager->CamViews[0]->active_self() && !manager->CamViews[1]->active_self();
  }

  gameManager* manager = nullptr;
  PathMover* mover = nullptr;
  ClipPlayer* clips = nullptr;
  SoundSource* sound = nullptr;
  DogController* control = nullptr;
};

TEST_F(DogControllerTest, WaitsAtTheStartOfItsPathUntilTheRaceStarts) {
  // A slowed time scale, as a finished race leaves behind, shows that the control sets it back to
  // 1.
  rt.set_time_scale(0.4f);
  load_race();
  EXPECT_EQ(rt.time_scale(), 1.0f);
  ASSERT_TRUE(mover->has_movement());
  EXPECT_FALSE(mover->is_playing());
  EXPECT_EQ(speed(), 0.0f);
  EXPECT_EQ(mover->object().position(), glm::vec3(0, 0, 0));
  EXPECT_EQ(control->Player, &mover->object());
  EXPECT_EQ(control->Manager, manager);
  EXPECT_EQ(control->animations, clips);
}

TEST_F(DogControllerTest, HeldInputKeepsTheBoostAndReleaseEasesToHalfTheTopSpeed) {
  load_race();
  manager->gameStart = true;
  struct Phase {
    std::string what;
    bool up_held;
    int frames;
    float speed_after;
  };
  // Holding does not add speed again: 41 frames leave it at 2. The ease is linear, so half way
  // from 2 to 7.5 is 4.75 after 15 frames. A tap at 7.5 adds 2 to give 9.5, and the ease then
  // comes down instead of up.
  const std::vector<Phase> phases = {
      {"first frame held", true, 1, 2.0f},       {"held on", true, 40, 2.0f},
      {"released for 0.25 s", false, 15, 4.75f}, {"released for 0.5 s", false, 15, 7.5f},
      {"left alone", false, 60, 7.5f},           {"one tap at cruising speed", true, 1, 9.5f},
      {"0.5 s after the tap", false, 30, 7.5f},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.what);
    for (int i = 0; i < phase.frames; ++i) {
      if (phase.up_held) {
        // The key is up only between two frames here, so the control sees it held without a break.
        hold_up(1);
        ASSERT_FLOAT_EQ(speed(), phase.speed_after) << "frame " << i;
      } else {
        frame();
      }
    }
    EXPECT_NEAR(speed(), phase.speed_after, 1e-4f);
    EXPECT_TRUE(mover->is_playing());
  }
  EXPECT_EQ(clips->playing_clip(), "Run");
  EXPECT_FALSE(clips->is_playing("Attack"));
  EXPECT_GT(z(), 0.0f);
}

TEST_F(DogControllerTest, SlowDownTakesSlowTimeOfScaledTime) {
  struct Case {
    float slowTime;
    int frames;  // at 60 frames a second
  };
  // At 60 frames a second 0.5 s is 30 frames and 0.25 s is 15.
  for (const Case& c : {Case{0.5f, 30}, Case{0.25f, 15}}) {
    SCOPED_TRACE(c.slowTime);
    load_race({.setup = [&](DogController& d) { d.slowTime = c.slowTime; }});
    manager->gameStart = true;
    tap();
    frames(c.frames - 1);
    // One frame before the end the speed is 2 + 5.5 * 29 / 30 = 7.32 in the first case and 7.13 in
    // the second, so an ease that ends early fails here.
    EXPECT_LT(speed(), 7.4f);
    frame();
    EXPECT_NEAR(speed(), 7.5f, 1e-4f);
  }
}

TEST_F(DogControllerTest, SlowDownStandsStillWhileTheTimeScaleIsZero) {
  load_race();
  manager->gameStart = true;
  tap();
  const float z_at_tap = z();
  rt.set_time_scale(0.0f);
  // Two seconds are four times the length of the slow-down, so an ease on real time would have
  // ended by now.
  run(2.0);
  EXPECT_FLOAT_EQ(speed(), 2.0f);
  EXPECT_FLOAT_EQ(z(), z_at_tap);
  rt.set_time_scale(1.0f);
  run(0.5);
  EXPECT_NEAR(speed(), 7.5f, 1e-4f);
}

TEST_F(DogControllerTest, RapidTapsClimbToTopSpeedAndNeverPassIt) {
  load_race();
  manager->gameStart = true;
  float fastest = 0.0f;
  // Each tap adds 2 and the single frame between taps eases only a thirtieth of the way back, so
  // the speed climbs until the limit holds it at 15.
  for (int i = 0; i < 300; ++i) {
    tap();
    fastest = std::max(fastest, speed());
    ASSERT_LE(speed(), 15.0f) << "tap " << i;
    frame();
  }
  EXPECT_FLOAT_EQ(fastest, 15.0f);
}

TEST_F(DogControllerTest, TouchesOnTheRightHalfCountOnAndroidOnly) {
  struct Case {
    std::string what;
    PlatformKind platform;
    int width;
    float x;
    bool accepted;
  };
  // The touch must lie beyond half the width, not on it. Half is a whole number: a width of 1281
  // gives 640, so 640.5 counts, which it would not with a half of 640.5.
  const std::vector<Case> cases = {
      {"right half", PlatformKind::Android, 1280, 641.0f, true},
      {"exactly half", PlatformKind::Android, 1280, 640.0f, false},
      {"left half", PlatformKind::Android, 1280, 200.0f, false},
      {"odd width: half is 640", PlatformKind::Android, 1281, 640.5f, true},
      {"not Android", PlatformKind::Other, 1280, 1000.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Platform and screen size are set before the load, so the control starts with them.
    rt.input().set_platform(c.platform);
    rt.input().set_screen_size(c.width, 720);
    load_race();
    manager->gameStart = true;
    touch(c.x);
    EXPECT_FLOAT_EQ(speed(), c.accepted ? 2.0f : 0.0f);
    EXPECT_EQ(camera_switched(), c.accepted);
  }
}

TEST_F(DogControllerTest, OnlyTheFirstTouchCounts) {
  rt.input().set_platform(PlatformKind::Android);
  load_race();
  manager->gameStart = true;
  // The second touch is on the right half and would count alone, but the first one, on the left,
  // decides.
  rt.input().set_touches({{0, {100.0f, 100.0f}}, {1, {1200.0f, 100.0f}}});
  frame();
  EXPECT_FLOAT_EQ(speed(), 0.0f);
}

TEST_F(DogControllerTest, InputOutsideTheRunningRaceChangesNothing) {
  struct Case {
    std::string what;
    std::function<void(gameManager&)> state;
  };
  // Each case but the first sets `gameStart` as well, so that only the other flag can be what
  // blocks the input.
  const std::vector<Case> cases = {
      {"before the start", [](gameManager&) {}},
      {"paused", [](gameManager& m) { m.gameStart = m.isPause = true; }},
      {"time over", [](gameManager& m) { m.gameStart = m.timeOver = true; }},
      {"level completed", [](gameManager& m) { m.gameStart = m.levelCompleted = true; }},
      {"game over", [](gameManager& m) { m.gameStart = m.gameOver = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_race();
    c.state(*manager);
    hold_up(30);
    // Frames after the release would show a slow-down begun by mistake, since it would raise the
    // speed from 0.
    frames(30);
    EXPECT_EQ(speed(), 0.0f);
    EXPECT_FALSE(mover->is_playing());
    EXPECT_EQ(z(), 0.0f);
    EXPECT_FALSE(camera_switched());
    EXPECT_TRUE(clips->is_playing("Attack"));

    // The first tap of the running race is still the one that switches the camera.
    manager->isPause = manager->timeOver = manager->levelCompleted = manager->gameOver = false;
    manager->gameStart = true;
    // Ignored input does not use up the one camera switch, which is why it is still due here.
    tap();
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    EXPECT_TRUE(camera_switched());
  }
}

TEST_F(DogControllerTest, WithoutARaceControllerInputIsIgnored) {
  load_race({.with_manager = false});
  hold_up(30);
  EXPECT_EQ(speed(), 0.0f);
  EXPECT_FALSE(mover->is_playing());
}

TEST_F(DogControllerTest, OnlyTheFirstAcceptedInputSwitchesTheCamera) {
  load_race();
  manager->gameStart = true;
  tap();
  EXPECT_TRUE(camera_switched());
  EXPECT_TRUE(control->switchCamera);

  // The camera button picks view 1 again; later taps leave it there.
  manager->CamViews[0]->set_active(false);
  manager->CamViews[1]->set_active(true);
  // Separate taps and a long hold are both tried, since each could start a new switch.
  for (int i = 0; i < 5; ++i) {
    tap();
    frames(10);
  }
  hold_up(30);
  EXPECT_FALSE(manager->CamViews[0]->active_self());
  EXPECT_TRUE(manager->CamViews[1]->active_self());
}

TEST_F(DogControllerTest, InputAfterTheEndOfThePathChangesNothing) {
  load_race({.track_length = 10.0f});
  manager->gameStart = true;
  // Six seconds at speed 2 would cover 12, more than the track's 10, so the runner reaches the end
  // while the key is held.
  hold_up(360);  // 6 s at speed 2
  ASSERT_TRUE(mover->is_complete());
  run(1.0);  // the slow-down under way goes on to the end
  EXPECT_NEAR(speed(), 7.5f, 1e-4f);
  for (int i = 0; i < 5; ++i) {
    tap();
    // An accepted tap would show 9.5 here; the mover keeps its speed value although it no longer
    // moves.
    EXPECT_NEAR(speed(), 7.5f, 1e-4f);
    frames(10);
  }
  EXPECT_NEAR(z(), 10.0f, 1e-4f);
}

TEST_F(DogControllerTest, WithoutAPathMoverItWarnsOnceAndIgnoresInput) {
  load_race({.with_mover = false});
  manager->gameStart = true;
  hold_up(30);
  // The count covers the frame of initialising and the 30 held frames, so a warning repeated on
  // each frame would fail.
  EXPECT_EQ(std::count(rt.log().lines().begin(), rt.log().lines().end(),
                       "Runner missing movement script!"),
            1);
  EXPECT_FALSE(camera_switched());
  EXPECT_TRUE(clips->is_playing("Attack"));
}

TEST_F(DogControllerTest, PitchAndVolumeFollowTheSpeed) {
  // The first step of the slow-down after one tap from rest.
  struct Case {
    std::string what;
    float topSpeed, addSpeed, pitch, volume;
    float pitch_after, volume_after;
  };
  // The speed eases toward half the top speed, a thirtieth of the way in the first frame: 12 + 3 /
  // 30 = 12.1 with a top speed of 30. The pitch target is twice the speed's share of the top
  // speed, 2 * 12.1 / 30 = 0.80667. The frame closes about 0.725 percent of the gap: 1 - 0.19333 *
  // 0.00725 = 0.9986.
  const std::vector<Case> cases = {
      // Speed 2 + 5.5 / 30: pitch target 0.29111, volume a tenth of the speed.
      {"eased", 15, 2, 1.0f, 0.2f, 0.9948606f, 0.2183333f},
      {"high pitch still eased", 15, 2, 2.9f, 0.5f, 2.8810856f, 0.2183333f},
      {"pitch 3 and loud volume kept", 15, 2, 3.0f, 0.6f, 3.0f, 0.6f},
      // Speed 12.1 of 30: pitch target 0.80667; volume 1.21 limited to 1.
      {"volume limited", 30, 12, 1.0f, 0.1f, 0.9985983f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_race({.setup = [&](DogController& d) {
      d.topSpeed = c.topSpeed;
      d.addSpeed = c.addSpeed;
    }});
    // Pitch and volume are set after the load, so they are the values the first step of the
    // slow-down starts from.
    sound->set_pitch(c.pitch);
    sound->set_volume(c.volume);
    manager->gameStart = true;
    tap();
    frame();
    EXPECT_NEAR(sound->pitch(), c.pitch_after, 1e-5f);
    EXPECT_NEAR(sound->volume(), c.volume_after, 1e-5f);
    // The control only adjusts the source here and does not start it.
    EXPECT_FALSE(sound->is_playing());
  }
}

// Through the slow-down the runner plays "Run" alone at speed 1, whatever changed its clips
// between two of its frames.
TEST_F(DogControllerTest, SlowDownPutsBackTheRunClipWhateverChangedItsClips) {
  // The changes run one after another in a single scene, so each must be undone in one frame
  // before the next begins. They reach the player in different ways, by its methods, by direct
  // edits of its clips and by switching it off, so a check on just one of them would not be
  // enough.
  const std::vector<std::pair<std::string, std::function<void(ClipPlayer&)>>> changes = {
      {"another clip played", [](ClipPlayer& c) { c.play("Walk"); }},
      {"a cross-fade begun", [](ClipPlayer& c) { c.cross_fade("Walk", 1.0f); }},
      {"stopped", [](ClipPlayer& c) { c.stop(); }},
      {"its speed set", [](ClipPlayer& c) { c.set_speed("Run", 3.0f); }},
      {"the clips edited", [](ClipPlayer& c) { c.edit_clips()[0].speed = 2.0f; }},
      {"switched off and on",
       [](ClipPlayer& c) {
         c.set_enabled(false);
         c.set_enabled(true);
       }},
  };
  load_race();
  manager->gameStart = true;
  control->slowTime = 10.0f;  // the slow-down lasts the whole test
  tap();
  frames(2);
  // Reads the first clip by position; the assertion below makes sure that this is "Run".
  auto run_speed = [&] { return clips->clips()[0].speed; };
  ASSERT_EQ(clips->clips()[0].name, "Run");
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    ASSERT_EQ(clips->playing_clip(), "Run");
    change(*clips);
    frame();
    EXPECT_EQ(clips->playing_clip(), "Run");
    EXPECT_EQ(clips->clip_weight("Run"), 1.0f);
    EXPECT_FALSE(clips->is_playing("Walk"));
    EXPECT_EQ(run_speed(), 1.0f);
  }
}

}  // namespace
}  // namespace trackpaws
