// Tests of paths from points or child objects, and when their spline is rebuilt.
#include "platform/paths/path.h"

#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/rotation.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

// Drives whole frames of a small scene, so that a path, its spline and the mover on it are tested
// together. Each test builds its scene in load, which also runs the first frame. Where there is a
// runner, the test then calls start, runs for a set time and compares its position with one worked
// out by hand. A reshaped path keeps the distance already covered, so the expected position is
// that distance along the new shape.
class PathTest : public ::testing::Test, public TrackFixture {};

TEST_F(PathTest, PointsAreInThePathObjectsSpaceAndSpeedInWorldUnits) {
  PathMover* runner = nullptr;
  load([&](Scene& scene) {
    Path& track = add_path(scene, "Track", {{0, 0, 0}, {10, 0, 0}}, false);
    track.object().set_local_position({5, 0, 0});
    track.object().set_local_rotation(rotation_from_euler({0, 90, 0}));
    track.object().set_local_scale(glm::vec3(2.0f));
    runner = &add_runner(scene, "Runner", track, 4.0f);
  });
  runner->start();
  run(2.0);

  // The scale of 2 doubles the 10 units between the points to 20, while 2 seconds at speed 4 stay
  // 8 world units. The quarter turn about Y sends local +X to world -Z, so from (5, 0, 0) the
  // runner reaches z = -8.
  EXPECT_NEAR(runner->path->spline().length(), 20.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(5, 0, -8)), 0.0f, 1e-3f);
}

TEST_F(PathTest, WaypointsAreChildrenInChildOrderAndMovingThemReshapesThePath) {
  PathMover* runner = nullptr;
  SceneObject* last_waypoint = nullptr;
  load([&](Scene& scene) {
    SceneObject& track = scene.create_object("Track");
    track.set_local_position({0, 1, 0});
    Path& lane = scene.create_object("Lane1", &track).add_component<Path>();
    scene.create_object("A", &lane.object()).set_local_position({0, 0, 0});
    last_waypoint = &scene.create_object("B", &lane.object());
    last_waypoint->set_local_position({10, 0, 0});
    runner = &add_runner(scene, "Runner", lane, 1.0f);
  });
  runner->start();
  run(1.0);
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(1, 1, 0)), 0.0f, 1e-3f);

  last_waypoint->set_local_position({0, 0, 10});
  run(1.0);
  // Two seconds at speed 1 make 2 units, now measured along Z; y = 1 comes from Track, two levels
  // above the waypoints.
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(0, 1, 2)), 0.0f, 1e-3f);
  EXPECT_NEAR(runner->movement()->path_length, 10.0f, 1e-3f);
}

// The spline is kept between frames; new points, or moving any object above the path, reshape
// it from the next frame on.
TEST_F(PathTest, EditedPointsAndAMovedParentReshapeThePathForItsMovers) {
  PathMover* runner = nullptr;
  Path* lane = nullptr;
  load([&](Scene& scene) {
    SceneObject& grounds = scene.create_object("Grounds");
    lane = &add_path(scene, "Lane", {{0, 0, 0}, {10, 0, 0}}, false, &grounds);
    runner = &add_runner(scene, "Runner", *lane, 1.0f);
  });
  runner->start();
  run(1.0);
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(1, 0, 0)), 0.0f, 1e-3f);

  lane->edit_points()[1] = {0, 0, 10};
  run(1.0);
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(0, 0, 2)), 0.0f, 1e-3f);

  lane->object().parent()->set_local_position({0, 5, 0});
  run(1.0);
  EXPECT_NEAR(glm::distance(runner->object().position(), glm::vec3(0, 5, 3)), 0.0f, 1e-3f);

  lane->set_points({{0, 0, 0}, {0, 0, 4}});
  frame();
  EXPECT_NEAR(runner->movement()->path_length, 4.0f, 1e-3f);
}

TEST_F(PathTest, ClosingThePathAddsTheWayBack) {
  Path* track = nullptr;
  load([&](Scene& scene) { track = &add_path(scene, "Track", {{0, 0, 0}, {10, 0, 0}}, false); });
  // Asking for the length here builds the spline while the path is still open, so the checks below
  // fail if a change of closed alone leaves the old one in use.
  EXPECT_NEAR(track->spline().length(), 10.0f, 1e-3f);

  track->closed = true;
  frame();
  EXPECT_TRUE(track->spline().closed());
  // With two points, the way back is a second span of 10 units.
  EXPECT_NEAR(track->spline().length(), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace trackpaws
