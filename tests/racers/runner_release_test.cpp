// Tests of the runner release: opponents held in the box and set off at the start.
#include "racers/runner_release.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/probe.h"
#include "racers_fixture.h"

namespace trackpaws {
namespace {

using core_test::Probe;
using racers_test::add_race_controller;
using racers_test::RacersFixture;

struct StartCase {
  std::string name;
  // Given the race controller, the opponent's mover and the probes ticking before and after it.
  std::function<void(gameManager&, PathMover&, Probe&, Probe&)> act;
  int released_after;  // frames until the opponent leaves the box; 0: it stays in it
};

// An opponent held in the box leaves it on the first tick of its own that finds the race
// started, however and whenever the start comes, and never before.
TEST(RunnerReleaseTest, TheOpponentLeavesTheBoxOnItsFirstTickAfterTheStart) {
  const std::vector<StartCase> cases = {
      {"started between frames",
       [](gameManager& gm, PathMover&, Probe&, Probe&) { gm.gameStart = true; }, 1},
      {"started by a tick before its place",
       [](gameManager& gm, PathMover&, Probe& before, Probe&) {
         before.on_next_tick = [&gm] { gm.gameStart = true; };
       },
       1},
      {"started by a tick after its place",
       [](gameManager& gm, PathMover&, Probe&, Probe& after) {
         after.on_next_tick = [&gm] { gm.gameStart = true; };
       },
       2},
      {"started and stopped again before a frame",
       [](gameManager& gm, PathMover&, Probe&, Probe&) {
         gm.gameStart = true;
         gm.gameStart = false;
       },
       0},
      {"started and stopped, then started a frame later",
       [](gameManager& gm, PathMover&, Probe&, Probe& after) {
         gm.gameStart = true;
         gm.gameStart = false;
         after.on_next_tick = [&gm] { gm.gameStart = true; };
       },
       2},
      {"started while its runner is inactive, which comes back two frames later",
       [](gameManager& gm, PathMover& m, Probe&, Probe& after) {
         m.object().set_active(false);
         gm.gameStart = true;
         after.on_next_tick = [&m, &after] {
           after.on_next_tick = [&m] { m.object().set_active(true); };
         };
       },
       3},
      {"the race controller destroyed while it waits",
       [](gameManager& gm, PathMover&, Probe&, Probe&) { gm.object().destroy(); }, 0},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    RacersFixture race;
    gameManager* manager = nullptr;
    PathMover* opponent = nullptr;
    Probe* before = nullptr;
    Probe* after = nullptr;
    race.load("GamePlay", [&](Scene& scene) {
      manager = &add_race_controller(scene);
      Path& track = scene.create_object("Track").add_component<Path>();
      track.set_points({{0, 0, 0}, {0, 0, 100}});
      before = &scene.create_object("Before").add_component<Probe>("coach");
      opponent = &scene.create_object("Opponent1").add_component<PathMover>();
      opponent->path = &track;
      opponent->speed = 6.0f;
      after = &scene.create_object("After").add_component<Probe>("coach");
    });
    race.frames(3);
    RunnerRelease& release = opponent->extension<RunnerRelease>();
    ASSERT_FALSE(opponent->has_movement());

    c.act(*manager, *opponent, *before, *after);
    int released_after = 0;
    for (int frame = 1; frame <= 4; ++frame) {
      race.frame();
      if (release.isStart && released_after == 0) released_after = frame;
    }
    EXPECT_EQ(released_after, c.released_after);
    EXPECT_EQ(opponent->is_playing(), c.released_after > 0);
    if (c.released_after > 0) {
      // It has run every frame since its release, the frame of the release included.
      EXPECT_NEAR(opponent->object().position().z,
                  6.0 * racers_test::kFrame * (5 - c.released_after), 1e-4);
    }
  }
}

}  // namespace
}  // namespace trackpaws
