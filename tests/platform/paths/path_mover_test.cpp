// Tests of path movers: start, speed, pause, resume, laps and completion.
#include "platform/paths/path_mover.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/probe.h"
#include "platform/core/rotation.h"
#include "platform/core/same_bits.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

// Runs path movers over small tracks frame by frame and compares their distance, position, facing
// and state flags with values worked out from speed and time. Scenes are built inside the load
// callback, and load() has run a first frame by the time it returns, so settings that count at
// start-up belong in the callback. A mover's distance keeps growing from lap to lap, and its place
// on a looping path is the remainder by the path's length. The tests that go through a table of
// scenes make a new TrackFixture for each row, so that scene, log and runner start afresh.
const std::vector<glm::vec3> kStraight = {{0, 0, 0}, {100, 0, 0}};

class PathMoverTest : public ::testing::Test, public TrackFixture {
 protected:
  // One runner on "/Track"; `setup` adjusts it before the scene starts.
  PathMover& load_runner(const std::vector<glm::vec3>& points, bool closed, float speed,
                         const std::function<void(PathMover&)>& setup = {}) {
    // Filled in by the callback, which has to run before load() returns: the return below
    // dereferences it.
    PathMover* runner = nullptr;
    load([&](Scene& scene) {
      runner = &add_runner(scene, "Runner", add_path(scene, "Track", points, closed), speed);
      // An empty std::function tests false; calling it would throw std::bad_function_call.
      if (setup) setup(*runner);
    });
    return *runner;
  }

  // Needs a runner that has a movement: movement() is null after kill(), so tests check
  // has_movement() or the position there instead.
  double distance(const PathMover& m) const { return m.movement()->distance; }
};

TEST_F(PathMoverTest, CoversSpeedTimesTimeOfArcLengthOnACurvedClosedTrack) {
  // Ten seconds at 7 is 70 units, against a circumference of about 62.8, so the run ends some 0.11
  // of the way into its second lap.
  constexpr float kRadius = 10.0f, kSpeed = 7.0f;
  const glm::vec3 centre(20, 0, -5);
  PathMover* runner = nullptr;
  load([&](Scene& scene) {
    SceneObject& track = scene.create_object("Track");
    // The waypoints are placed relative to the lane, so moving the track off the origin also tests
    // that the path is followed in world space.
    track.set_local_position(centre);
    Path& lane = scene.create_object("Lane1", &track).add_component<Path>();
    lane.closed = true;
    for (const glm::vec3& p : circle(24, kRadius, 0.4))
      scene.create_object("Waypoint", &lane.object()).set_local_position(p);
    runner = &add_runner(scene, "Runner", lane, kSpeed);
    runner->loopMode = LoopMode::Loop;
  });
  runner->start();

  // Ten seconds is more than a lap, so the wrap is measured too.
  double walked = 0.0;
  // Read after start(), which must already have put the runner on the path: from the origin, the
  // jump to the circle would add at least 10.6 units to `walked`, whose tolerance is 0.7.
  glm::vec3 last = runner->object().position();
  for (int i = 0; i < 600; ++i) {
    frame();
    const glm::vec3 now = runner->object().position();
    walked += glm::distance(last, now);
    ASSERT_NEAR(glm::distance(now, centre), kRadius, 0.01f * kRadius) << "frame " << i;
    // A frame's step is 7 / 60, about 0.117 units, which turns the heading by well under a degree,
    // while 0.99 allows about 8. A frame without movement fails too, as normalising a zero step
    // gives no usable direction.
    ASSERT_GT(glm::dot(runner->object().forward(), glm::normalize(now - last)), 0.99f)
        << "frame " << i;
    last = now;
  }
  EXPECT_NEAR(distance(*runner), kSpeed * 10.0, 1e-3);
  // Looser than the check on distance because `walked` adds up straight chords, which are slightly
  // shorter than the arc.
  EXPECT_NEAR(walked, kSpeed * 10.0, 0.01 * kSpeed * 10.0);
  EXPECT_TRUE(runner->is_playing());
  EXPECT_NEAR(
      runner->movement()->progress(),
      std::fmod(kSpeed * 10.0, runner->path->spline().length()) / runner->path->spline().length(),
      1e-4);
}

TEST_F(PathMoverTest, PausesResumesAndChangesSpeedByPhase) {
  PathMover& runner = load_runner(kStraight, false, 5.0f);
  struct Phase {
    std::string what;
    std::function<void()> act;
    double seconds;
    double distance_after;
    bool playing;
  };
  // The phases share one runner, so their order matters and each distance includes those before
  // it. Writing the speed field alone leaves the movement at 5, taking it from 10 to 15 in a
  // second; change_speed(10) then takes it to 25. At time scale 0 the runner still counts as
  // playing but gains nothing, and at scale 2 one second adds 20, from 30 to 50.
  const std::vector<Phase> phases = {
      {"start at 5", [&] { runner.start(); }, 1.0, 5.0, true},
      {"Pause handler", [&] { runner.call("Pause"); }, 1.0, 5.0, false},
      {"Resume handler", [&] { runner.call("Resume"); }, 1.0, 10.0, true},
      {"speed field written alone", [&] { runner.speed = 50.0f; }, 1.0, 15.0, true},
      {"change_speed(10)", [&] { runner.change_speed(10.0f); }, 1.0, 25.0, true},
      {"pause() and resume() in one frame",
       [&] {
         // No frame passes between the two calls, so no movement is lost: half a second at 10
         // takes it from 25 to 30.
         runner.pause();
         runner.resume();
       },
       0.5, 30.0, true},
      {"time scale 0", [&] { rt.set_time_scale(0.0f); }, 1.0, 30.0, true},
      {"time scale 2", [&] { rt.set_time_scale(2.0f); }, 1.0, 50.0, true},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.what);
    phase.act();
    run(phase.seconds);
    EXPECT_NEAR(distance(runner), phase.distance_after, 1e-3);
    // The track runs along +X from the origin, so x equals the distance.
    EXPECT_NEAR(runner.object().position().x, phase.distance_after, 1e-3);
    EXPECT_EQ(runner.is_playing(), phase.playing);
    // Pausing clears is_playing() only; the movement stays active until it completes or is killed.
    EXPECT_TRUE(runner.is_active());
  }
  // change_speed() also wrote the field, replacing the 50 set earlier. The reference speed keeps
  // the 5 the runner started with.
  EXPECT_EQ(runner.speed, 10.0f);
  EXPECT_EQ(runner.movement()->reference_speed, 5.0f);
  EXPECT_EQ(runner.movement()->speed, 10.0f);
}

TEST_F(PathMoverTest, StartAtSpeedZeroPlacesTheRunnerAndWaitsForChangeSpeed) {
  // Stands off the track, so that ending at the origin shows that start() places the runner even
  // when it has no speed.
  PathMover& runner = load_runner(kStraight, false, 0.0f, [](PathMover& m) {
    m.object().set_local_position({50, 3, 50});
  });
  runner.start();
  run(1.0);

  ASSERT_TRUE(runner.has_movement());
  // Speed 0 is not a pause: the mover is playing and needs no resume() once it is given a speed.
  EXPECT_TRUE(runner.is_playing());
  EXPECT_EQ(distance(runner), 0.0);
  EXPECT_EQ(runner.movement()->progress(), 0.0f);
  EXPECT_EQ(runner.object().position(), glm::vec3(0, 0, 0));

  runner.change_speed(5.0f);
  run(1.0);
  EXPECT_NEAR(distance(runner), 5.0, 1e-3);
  EXPECT_NEAR(runner.object().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(runner.movement()->progress(), 0.05f, 1e-5f);
}

// A path, its loop mode and how far to run along it. `complete` also decides the expected flags,
// since a completed mover is neither active nor playing.
struct EndCase {
  std::string name;
  std::vector<glm::vec3> points;
  bool closed;
  LoopMode loop;
  double laps;  // distance to run, in path lengths
  bool complete;
};

TEST_F(PathMoverTest, AtTheEndOfThePathCompletesOrWraps) {
  const std::vector<glm::vec3> corner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  const std::vector<glm::vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  // Each run goes past the end of the path, so that the end is really met. The looping rows should
  // finish 0.3 and 0.25 of the way along.
  const std::vector<EndCase> cases = {
      {"open, none: stops at the last point", corner, false, LoopMode::None, 1.5, true},
      {"open, loop: wraps to the first point", corner, false, LoopMode::Loop, 1.3, false},
      {"closed, none: stops back at the start after a lap", square, true, LoopMode::None, 1.5,
       true},
      {"closed, loop: goes round again", square, true, LoopMode::Loop, 2.25, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrackFixture track;
    PathMover* runner = nullptr;
    track.load([&](Scene& scene) {
      runner = &add_runner(scene, "Runner", add_path(scene, "Track", c.points, c.closed), 5.0f);
      runner->loopMode = c.loop;
    });
    runner->start();
    const PathSpline& spline = runner->path->spline();
    // Distance over the speed of 5 gives the time. The length is asked of the spline, not added up
    // from the points.
    track.run(c.laps * spline.length() / 5.0);

    const PathMovement& m = *runner->movement();
    EXPECT_EQ(runner->is_complete(), c.complete);
    EXPECT_EQ(runner->is_active(), !c.complete);
    EXPECT_EQ(runner->is_playing(), !c.complete);
    // A completed run ends exactly on a point: the first of a closed path, the last of an open
    // one. A looping run is compared at the distance it really covered, as whole frames may miss
    // the wanted one by part of a step, up to 5 / 60 or 0.083 units, far more than the 1e-3
    // allowed.
    const glm::vec3 expected = c.complete
                                   ? (c.closed ? c.points.front() : c.points.back())
                                   : spline.at(std::fmod(m.distance, spline.length())).position;
    EXPECT_NEAR(glm::distance(runner->object().position(), expected), 0.0f, 1e-3f);
    // Completion reads as progress 1 even on a closed path, where the runner stands back at the
    // start.
    EXPECT_NEAR(m.progress(), c.complete ? 1.0 : std::fmod(c.laps, 1.0), 0.01);
  }
}

// Where a looping mover stands on its path is the remainder of its distance by the path's
// length, to the bit, whichever lap it is on.
TEST(PathMovementTest, DistanceOnALoopIsTheExactRemainderOnEveryLap) {
  for (const float length : {1.0f, 0.3f, 143.71f, 1e-3f, 6e5f}) {
    const double l = length;
    // The values next to a whole number of laps matter most, as a rounded division can land on the
    // wrong lap there. With a length of 1, the double just below 2 must give just below 1, while 2
    // itself must give 0.
    const double around[] = {0.0,
                             l * 0.5,
                             std::nextafter(l, 0.0),
                             l,
                             std::nextafter(l, 3 * l),
                             l * 1.5,
                             std::nextafter(2 * l, 0.0),
                             2 * l,
                             l * 2.75,
                             l * 7.1,
                             l * 40.03,
                             std::nextafter(l * 1000, 0.0),
                             l * 1000,
                             l * 123457.77,
                             l * 2.6e8,
                             l * 6e8,  // past the laps a double holds exactly
                             l * 1e12};
    for (const double distance : around) {
      PathMovement m;
      m.looping = true;
      m.path_length = length;
      m.distance = distance;
      // std::fmod is exact, so no tolerance is needed. Comparing bits also tells 0.0 from -0.0,
      // which == does not.
      EXPECT_TRUE(same_bits(m.distance_on_path(), std::fmod(distance, l)))
          << "a path of " << length << ", at " << distance;
    }
  }
}

TEST_F(PathMoverTest, StartsAutomaticallyAtFirstFrameInitialisation) {
  PathMover *automatic = nullptr, *manual = nullptr;
  load([&](Scene& scene) {
    Path& track = add_path(scene, "Track", kStraight, false);
    automatic = &add_runner(scene, "Automatic", track, 6.0f);
    // Set inside the callback because it is acted on in the first frame, which load() runs.
    automatic->startOnAwake = true;
    manual = &add_runner(scene, "Manual", track, 6.0f);
    manual->object().set_local_position({50, 0, 50});
  });

  // Started before its first tick, it has already taken that frame's step.
  ASSERT_TRUE(automatic->is_playing());
  // One step at speed 6 is 6 / 60, or 0.1 units.
  EXPECT_NEAR(automatic->object().position().x, 6.0 * kFrame, 1e-5);
  // Without startOnAwake the runner isn't even moved to the start of the track.
  EXPECT_FALSE(manual->has_movement());
  EXPECT_EQ(manual->object().position(), glm::vec3(50, 0, 50));
}

TEST_F(PathMoverTest, FacesAlongThePathOnlyWhenAsked) {
  const glm::quat turned = rotation_from_euler({0, 45, 0});
  PathMover *facing = nullptr, *fixed = nullptr;
  load([&](Scene& scene) {
    // The first leg runs along -Z, opposite to an unturned object's forward, so a runner that
    // never turned would fail the first check.
    Path& track = add_path(scene, "Track", {{0, 0, 0}, {0, 0, -10}, {10, 0, -10}}, false);
    facing = &add_runner(scene, "Facing", track, 5.0f);
    fixed = &add_runner(scene, "Fixed", track, 5.0f);
    fixed->faceAlongPath = false;
    fixed->object().set_local_rotation(turned);
  });
  facing->start();
  fixed->start();
  frame();

  EXPECT_NEAR(glm::dot(facing->object().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(facing->object().up(), glm::vec3(0, 1, 0)), 1.0f, 1e-3f);
  // About 15 units in all, which is well into the second leg, along +X.
  run(3.0);
  EXPECT_GT(glm::dot(facing->object().forward(), glm::vec3(1, 0, 0)), 0.95f);
  // Compared exactly: with faceAlongPath off, the rotation must come through untouched, not merely
  // close.
  EXPECT_EQ(fixed->object().rotation(), turned);
}

TEST_F(PathMoverTest, KillDropsTheMovementWhereItStands) {
  PathMover& runner = load_runner(kStraight, false, 5.0f);
  runner.start();
  run(1.0);
  runner.kill();
  run(1.0);

  EXPECT_FALSE(runner.has_movement());
  EXPECT_FALSE(runner.is_active());
  // With the movement gone there is no distance to read, so the position shows where it stopped: 5
  // units after one second.
  EXPECT_EQ(runner.movement(), nullptr);
  EXPECT_NEAR(runner.object().position().x, 5.0f, 1e-3f);
}

// A setup, the call that should be refused and the log line expected. `has_movement` tells a
// refused start, which leaves no movement, from a refused speed, which leaves the mover with one.
struct BadInputCase {
  std::string name;
  std::vector<glm::vec3> points;
  std::function<void(PathMover&)> act;
  std::string log_line;
  bool has_movement;
};

TEST_F(PathMoverTest, RefusesWhatItCannotFollowWithALogLine) {
  // What replaces a negative speed depends on when it comes: at start() the mover goes at 0, while
  // change_speed() keeps the present speed, here the 4 given at loading.
  const std::vector<BadInputCase> cases = {
      {"no path",
       {{0, 0, 0}, {1, 0, 0}},
       [](PathMover& m) {
         m.path = nullptr;
         m.start();
       },
       "PathMover on \"/Runner\" can't start: it has no path",
       false},
      {"every point the same",
       {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}},
       [](PathMover& m) { m.start(); },
       "PathMover on \"/Runner\" can't start: its path \"/Track\" has fewer than 2 distinct points",
       false},
      {"negative speed at start",
       {{0, 0, 0}, {1, 0, 0}},
       [](PathMover& m) {
         m.speed = -3.0f;
         m.start();
       },
       "PathMover on \"/Runner\": speed -3 refused (speeds are 0 or more world units per second); "
       "it goes at 0",
       true},
      {"negative change_speed",
       {{0, 0, 0}, {1, 0, 0}},
       [](PathMover& m) {
         m.start();
         m.change_speed(-2.0f);
       },
       "PathMover on \"/Runner\": speed -2 refused (speeds are 0 or more world units per second); "
       "it goes at 4",
       true},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrackFixture track;
    PathMover* runner = nullptr;
    track.load([&](Scene& scene) {
      runner = &add_runner(scene, "Runner", add_path(scene, "Track", c.points, false), 4.0f);
    });
    c.act(*runner);
    track.run(0.5);

    EXPECT_TRUE(track.rt.log().contains(c.log_line));
    EXPECT_EQ(runner->has_movement(), c.has_movement);
  }
}

using core_test::Probe;

struct RejoinCase {
  std::string name;
  // Given the runner and the coaches ticking before and after it in scene order.
  std::function<void(PathMover&, Probe&, Probe&)> act;
  // Both distances count from where the pause left the runner, not from the frame before: 1 then 2
  // is one step in each frame, 0 then 1 a first step in the second.
  double moved_that_frame;  // in frames' worth of distance, beyond where the pause left it
  double moved_next_frame;
  bool playing;
};

// A paused mover does nothing in a frame; given work again, it moves on from where it stood, in
// the very frame a walk over every component would have moved it.
TEST_F(PathMoverTest, APausedMoverMovesOnInTheFrameItIsGivenWorkAgain) {
  constexpr float kSpeed = 6.0f;
  auto resume = [](PathMover& m, Probe&, Probe&) { m.resume(); };
  const std::vector<RejoinCase> cases = {
      {"resumed between frames", resume, 1, 2, true},
      {"resumed by a tick before its place",
       [](PathMover& m, Probe& before, Probe&) { before.on_next_tick = [&m] { m.resume(); }; }, 1,
       2, true},
      {"resumed by a tick after its place",
       [](PathMover& m, Probe&, Probe& after) { after.on_next_tick = [&m] { m.resume(); }; }, 0, 1,
       true},
      {"left paused", [](PathMover&, Probe&, Probe&) {}, 0, 0, false},
      {"deactivated while paused and reactivated",
       [](PathMover& m, Probe&, Probe&) {
         // Switching the object off and on is no resume: the mover comes back still paused.
         m.object().set_active(false);
         m.object().set_active(true);
       },
       0, 0, false},
      {"deactivated while paused, resumed, then reactivated",
       [](PathMover& m, Probe&, Probe& after) {
         // The resume comes while the object is inactive, and reactivation comes from the coach
         // ticking after the runner. The runner's turn in that frame has then passed, so its first
         // step falls in the next one.
         m.object().set_active(false);
         m.resume();
         // `m` is itself a reference, so the capture refers to the runner and still holds when the
         // probe calls it after this function has returned.
         after.on_next_tick = [&m] { m.object().set_active(true); };
       },
       0, 1, true},
      {"paused again at once",
       [](PathMover& m, Probe&, Probe&) {
         // The later call wins: no frame comes between them, so the resume leaves no step behind.
         m.resume();
         m.pause();
       },
       0, 0, false},
  };
  for (const RejoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrackFixture track;
    PathMover* runner = nullptr;
    Probe* before = nullptr;
    Probe* after = nullptr;
    track.load([&](Scene& scene) {
      // Creation order sets the tick order the table relies on: this coach, the runner, then the
      // other coach.
      before = &scene.create_object("Before").add_component<Probe>("coach");
      runner = &add_runner(scene, "Runner", add_path(scene, "Track", kStraight, false), kSpeed);
      after = &scene.create_object("After").add_component<Probe>("coach");
    });
    runner->start();
    track.run(0.5);
    runner->pause();
    track.run(0.5);
    const double paused_at = distance(*runner);
    // 6 / 60, or 0.1 units a frame.
    const double step = kSpeed * TrackFixture::kFrame;

    // Acts at once or leaves work for a probe's next tick, which then happens inside the first
    // frame() below.
    c.act(*runner, *before, *after);
    track.frame();
    EXPECT_NEAR(distance(*runner), paused_at + c.moved_that_frame * step, 1e-9);
    track.frame();
    EXPECT_NEAR(distance(*runner), paused_at + c.moved_next_frame * step, 1e-9);
    EXPECT_NEAR(runner->object().position().x, distance(*runner), 1e-4);
    EXPECT_EQ(runner->is_playing(), c.playing);
  }
}

// A mover that has finished, been killed or never started rests until started again.
TEST_F(PathMoverTest, AFinishedOrKilledMoverStartsAgainFromTheStart) {
  // Three ways of not playing. The track is 100 long and the speed 10, so 11 seconds go past the
  // end; the kill comes about 20 units along.
  const std::vector<std::pair<std::string, std::function<void(PathMover&, TrackFixture&)>>> ends = {
      {"finished", [](PathMover&, TrackFixture& t) { t.run(11.0); }},
      {"killed",
       [](PathMover& m, TrackFixture& t) {
         t.run(2.0);
         m.kill();
         t.run(1.0);
       }},
      {"never started", [](PathMover&, TrackFixture&) {}},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    TrackFixture track;
    PathMover* runner = nullptr;
    track.load([&](Scene& scene) {
      runner = &add_runner(scene, "Runner", add_path(scene, "Track", kStraight, false), 10.0f);
    });
    // Matched by the row's name, so the text here and in the table must stay the same.
    if (name != "never started") runner->start();
    end(*runner, track);
    EXPECT_FALSE(runner->is_playing());

    runner->start();
    track.run(1.0);
    EXPECT_TRUE(runner->is_playing());
    // One second at 10 from a distance of 0. Had the old distance been kept, the killed runner
    // would read about 30 instead.
    EXPECT_NEAR(distance(*runner), 10.0, 1e-3);
    EXPECT_NEAR(runner->object().position().x, 10.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace trackpaws
