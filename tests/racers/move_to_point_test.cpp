// Tests of runners walking into the starting box.
#include "racers/move_to_point.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "racers_fixture.h"

namespace trackpaws {
namespace {

using racers_test::add_clips;
using racers_test::add_race_controller;
using racers_test::add_sound;
using racers_test::kFrame;
using racers_test::RacersFixture;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each test calls load_runner, which builds the scene and runs its first frame, so checks right
// after it see the state one frame in. Plays are logged in scaled time and compared relative to
// the moment of arrival.
class MoveToPointTest : public ::testing::Test, public RacersFixture {
 protected:
  struct Setting {
    std::string scene = "GamePlay";
    bool with_manager = true;
    glm::vec3 start{0, 0, 0};
    // One unit away with a Stop of 2, so a default runner has arrived by the time load_runner
    // returns. Tests that change neither value take rt.time() right after loading as the arrival
    // time.
    std::vector<glm::vec3> way_points = {{0, 0, 1}};
    float Stop = 2.0f;
    bool player = true;  // the player's runner, with its control on its own path
    // Called while the scene is being built, so the flags it sets are in place before the first
    // frame. It is ignored when with_manager is false.
    std::function<void(gameManager&)> before_start = nullptr;
  };

  // One runner walking to its first way point; the player's runner also carries a disabled
  // DogController. An inactive "Loading" overlay waits in every scene.
  void load_runner(const Setting& setting) {
    // The builder holds `setting` by reference and must therefore run before load_runner returns.
    // It does, since load builds the scene at once.
    load(setting.scene, [&](Scene& scene) {
      if (setting.with_manager) {
        manager = &add_race_controller(scene);
        if (setting.before_start) setting.before_start(*manager);
      }
      loading = &scene.create_object("Loading");
      loading->set_active(false);
      SceneObject& runner = scene.create_object("Runner");
      runner.set_local_position(setting.start);
      walker = &runner.add_component<moveToPoint>();
      for (std::size_t i = 0; i < setting.way_points.size(); ++i) {
        SceneObject& point = scene.create_object("Point" + std::to_string(i));
        point.set_local_position(setting.way_points[i]);
        walker->WayPoint.push_back(&point);
      }
      walker->Stop = setting.Stop;
      // Points at the last entry on purpose, so that a test can see the walker go to entry 0
      // regardless. Two points give 1, and an empty list gives -1.
      walker->Index = static_cast<int>(setting.way_points.size()) - 1;
      clips = &add_clips(runner);
      add_sound(runner);
      if (!setting.player) return;
      Path& track = scene.create_object("Track").add_component<Path>();
      track.set_points({{0, 0, 0}, {0, 0, 100}});
      runner.add_component<PathMover>().path = &track;
      control = &runner.add_component<DogController>();
      // Starts disabled so that a later enabled() shows that arrival switched it on.
      control->set_enabled(false);
    });
  }

  // Runs until the runner has arrived, at most `seconds`; the time of arrival.
  std::optional<double> run_to_arrival(double seconds) {
    // The flag is checked before each frame, so a runner that arrived during loading returns the
    // current time without running another. The check after the loop covers an arrival in the very
    // last frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (walker->isReached) return rt.time();
      frame();
    }
    if (walker->isReached) return rt.time();
    return std::nullopt;
  }

  // The plays after `since`, in seconds from it.
  std::vector<double> plays_since(double since) const {
    // Nothing is filtered out: a play from before `since` would come out negative and fail the
    // match. Tests that load several scenes clear plays.times before each one.
    std::vector<double> after;
    for (double t : plays.times)
      after.push_back(t - since);
    return after;
  }

  glm::vec3 position() const { return walker->object().position(); }

  // Set by the builder and not owned here. `manager` is assigned only with with_manager and
  // `control` only with player, so a test that leaves one out must not read it.
  gameManager* manager = nullptr;
  SceneObject* loading = nullptr;
  moveToPoint* walker = nullptr;
  ClipPlayer* clips = nullptr;
  DogController* control = nullptr;
};

// Near the times given, within a frame and a half: the first wait of the box routine is a frame.
::testing::Matcher<std::vector<double>> times_near(const std::vector<double>& times) {
  // The number of plays must match too, so one missing or extra play fails, and an empty list
  // accepts only silence. An expected 1.0 accepts 0.975 to 1.025.
  std::vector<::testing::Matcher<double>> each;
  for (double t : times)
    each.push_back(::testing::DoubleNear(t, 1.5 * kFrame));
  return ElementsAreArray(each);
}

TEST_F(MoveToPointTest, ArrivesInItsFirstFrameWhenAlreadyWithinStop) {
  load_runner({.way_points = {{1, 0, 0}}, .Stop = 2.0f});
  EXPECT_TRUE(walker->isReached);
  EXPECT_EQ(position(), glm::vec3(0, 0, 0));
  EXPECT_FALSE(clips->is_playing("Walk"));
  EXPECT_TRUE(control->enabled());

  frame();  // the runner's control takes over: it stands at the start of its path, paused
  const PathMover& mover = *walker->object().get_component<PathMover>();
  ASSERT_TRUE(mover.has_movement());
  EXPECT_FALSE(mover.is_playing());
}

TEST_F(MoveToPointTest, TurnsToTheTargetAndWalksAtWalkingSpeedOfScaledTime) {
  struct Case {
    float time_scale;
    float walked_in_a_second;
  };
  for (const Case& c : {Case{1.0f, 8.5f}, Case{0.5f, 4.25f}}) {
    SCOPED_TRACE(c.time_scale);
    // Set before loading because load_runner already runs a frame. At half speed, a first frame at
    // full scale would add about 0.07 units, far beyond the 1e-3 tolerance.
    rt.set_time_scale(c.time_scale);
    // The target lies behind the runner, which faces +Z.
    load_runner({.way_points = {{0, 0, -40}}, .Stop = 0.5f});
    // Only one frame has run, so the half turn is made at once rather than eased in over several
    // frames.
    EXPECT_NEAR(glm::dot(walker->object().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
    // With the frame run by loading this makes 60, exactly one second: 8.5 units at full time
    // scale, 4.25 at half.
    frames(59);
    EXPECT_NEAR(glm::distance(position(), glm::vec3(0)), c.walked_in_a_second, 1e-3f);
    EXPECT_NEAR(position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(clips->is_playing("Walk"));
    EXPECT_FALSE(walker->isReached);
    EXPECT_EQ(walker->Rotaionspeed, 2.5f);
  }
}

// Arrival is final: 30 units from its target, the runner neither walks back nor clears isReached.
// It is loaded without the player's control, which would otherwise take over on arrival.
TEST_F(MoveToPointTest, StaysWhereItArrivedEvenWhenMovedAway) {
  load_runner({.way_points = {{0, 0, 10}}, .Stop = 0.5f, .player = false});
  ASSERT_TRUE(run_to_arrival(2.0));
  EXPECT_LT(glm::distance(position(), glm::vec3(0, 0, 10)), 0.5f);
  walker->object().set_position({0, 0, -20});
  run(1.0);
  EXPECT_EQ(position(), glm::vec3(0, 0, -20));
  EXPECT_TRUE(walker->isReached);
}

// No distance is below 0, so the runner gets to the target but never counts as arrived. It ends
// within one frame's step of it, 8.5 / 60 or about 0.14 units, and its control stays off.
TEST_F(MoveToPointTest, NeverArrivesWithStopZero) {
  load_runner({.way_points = {{0, 0, 5}}, .Stop = 0.0f});
  EXPECT_FALSE(run_to_arrival(10.0));
  EXPECT_LT(glm::distance(position(), glm::vec3(0, 0, 5)), 8.5f * kFrame + 1e-4f);
  EXPECT_FALSE(control->enabled());
}

TEST_F(MoveToPointTest, LaterWayPointsAreNeverTargets) {
  // The scene's Index points at the near entry; the first entry is the target all the same.
  load_runner({.way_points = {{0, 0, 30}, {0, 0, 3}}, .Stop = 1.0f});
  EXPECT_EQ(walker->Index, 0);
  run(1.0);
  // About 8.6 units walked by now. A runner heading for the entry at z = 3 would have stopped
  // short of it, so being past 4 rules that entry out.
  EXPECT_GT(position().z, 4.0f);
  EXPECT_FALSE(walker->isReached);
  ASSERT_TRUE(run_to_arrival(5.0));
  EXPECT_LT(glm::distance(position(), glm::vec3(0, 0, 30)), 1.0f);
}

// Index was set to -1 for the empty list, yet the message names index 0. The count is taken after
// 61 frames, so a message repeated every frame would fail.
TEST_F(MoveToPointTest, WithoutATargetItSaysSoOnceAndStays) {
  load_runner({.way_points = {}});
  run(1.0);
  EXPECT_EQ(position(), glm::vec3(0));
  EXPECT_EQ(
      std::count(rt.log().lines().begin(), rt.log().lines().end(),
                 "moveToPoint on \"/Runner\" has no WayPoint at index 0: it stays where it is"),
      1);
}

TEST_F(MoveToPointTest, WhatAnArrivedRunnerDoesDependsOnTheScene) {
  struct Case {
    std::string what;
    std::string scene;
    bool with_manager;
    bool skipped;
    bool attack;
    std::vector<double> plays;
  };
  // The first play comes a second after arrival and the others 1.5 s apart. The next would be at
  // 7.0, outside the 6 s each case runs.
  const std::vector<double> loop = {1.0, 2.5, 4.0, 5.5};
  // In the race scene the attack and its sound need a controller that was not skipped. In the main
  // menu neither a missing nor a skipped controller makes a difference.
  const std::vector<Case> cases = {
      {"starting box", "GamePlay", true, false, true, loop},
      {"starting box after a skip", "GamePlay", true, true, false, {}},
      {"race scene without a controller", "GamePlay", false, false, false, {}},
      {"main menu", "MainMenu", false, false, true, loop},
      {"main menu with a skipped controller", "MainMenu", true, true, true, loop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plays.times.clear();
    load_runner({.scene = c.scene,
                 .with_manager = c.with_manager,
                 .way_points = {{0, 0, 3}},
                 .Stop = 0.5f,
                 .before_start = [&](gameManager& m) { m.isSkipped = c.skipped; }});
    const std::optional<double> arrival = run_to_arrival(1.0);
    ASSERT_TRUE(arrival);
    run(6.0);
    EXPECT_THAT(plays_since(*arrival), times_near(c.plays));
    EXPECT_EQ(clips->is_playing("Attack"), c.attack);
    EXPECT_EQ(clips->is_playing(), c.attack) << "no other clip plays";
  }
}

TEST_F(MoveToPointTest, TheAttackClipLoopsAtThreeQuartersSpeed) {
  load_runner({});
  // Gives the routine that arrival started the one frame it waits first.
  frame();
  const auto attack = std::find_if(clips->clips().begin(), clips->clips().end(),
                                   [](const AnimationClip& clip) { return clip.name == "Attack"; });
  EXPECT_EQ(attack->speed, 0.75f);
  EXPECT_EQ(attack->wrap, WrapMode::Loop);
  // The 0.6 s clip lasts 0.6 / 0.75 = 0.8 s. It was added as WrapMode::Once, so it could not still
  // be playing after 3 s unless the box had made it loop.
  run(3.0);  // far past the clip's 0.8 s at that speed
  EXPECT_TRUE(clips->is_playing("Attack"));
}

TEST_F(MoveToPointTest, TheBoxSoundStopsOnceTheRaceStarts) {
  struct Case {
    std::string what;
    int sound;
    std::optional<double> start_after_arrival;  // none: the race never starts
    std::vector<double> plays;
  };
  const std::vector<Case> cases = {
      {"race not started", 1, std::nullopt, {1.0, 2.5, 4.0, 5.5}},
      {"race starts at 2.75 s", 1, 2.75, {1.0, 2.5}},
      {"race started before arrival", 1, 0.0, {}},
      {"Sound off", 0, std::nullopt, {}},
      {"Sound 2", 2, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plays.times.clear();
    rt.preferences().set_int("Sound", c.sound);
    // An empty optional never equals 0.0, so only the case with 0.0 has the race started before
    // the first frame. The 2.75 case sets the flag later, between its second play and the one due
    // at 4.0.
    load_runner(
        {.before_start = [&](gameManager& m) { m.gameStart = c.start_after_arrival == 0.0; }});
    const double arrival = rt.time();
    if (c.start_after_arrival) {
      run(*c.start_after_arrival);
      manager->gameStart = true;
    }
    run(6.0 - c.start_after_arrival.value_or(0.0));
    EXPECT_THAT(plays_since(arrival), times_near(c.plays));
  }
}

TEST_F(MoveToPointTest, MenuSoundStopsOnceALoadingScreenShows) {
  struct Case {
    std::optional<double> loading_after_arrival;
    std::vector<double> plays;
  };
  // The loop ends only after one more play: an overlay shown at 2.0 still lets the play at 2.5
  // through, and the one at 4.0 stays away. Without an overlay the next play would be at 8.5, past
  // the 8 s run.
  const std::vector<Case> cases = {
      {std::nullopt, {1.0, 2.5, 4.0, 5.5, 7.0}},
      {0.5, {1.0}},
      {2.0, {1.0, 2.5}},
      {3.2, {1.0, 2.5, 4.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loading_after_arrival.value_or(-1.0));
    plays.times.clear();
    load_runner({.scene = "MainMenu", .with_manager = false});
    const double arrival = rt.time();
    if (c.loading_after_arrival) {
      run(*c.loading_after_arrival);
      loading->set_active(true);
    }
    run(8.0 - c.loading_after_arrival.value_or(0.0));
    EXPECT_THAT(plays_since(arrival), times_near(c.plays));
    EXPECT_TRUE(clips->is_playing("Attack"));
  }
}

TEST_F(MoveToPointTest, ArrivesAnewAfterItIsActivatedAgain) {
  load_runner({.way_points = {{0, 0, 10}}, .Stop = 0.5f});
  ASSERT_TRUE(run_to_arrival(2.0));
  walker->object().set_active(false);
  EXPECT_FALSE(walker->isReached);
  // Back to 10 units from the target. Left where it was, the runner would still be within Stop and
  // would have no way to walk.
  walker->object().set_position({0, 0, 0});
  walker->object().set_active(true);
  frame();
  EXPECT_FALSE(walker->isReached);
  EXPECT_TRUE(clips->is_playing("Walk"));
  EXPECT_TRUE(run_to_arrival(2.0));
}

}  // namespace
}  // namespace trackpaws
