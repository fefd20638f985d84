#pragma once

// A runtime with the path types and one scene built by the test, run at 60 frames a second.

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/runtime.h"
#include "platform/paths/paths.h"

namespace trackpaws {

// A runtime with the path types and one scene built by the test, run at 60 frames a second.
class TrackFixture {
 public:
  static constexpr double kFrame = 1.0 / 60;

  TrackFixture() { install_paths(rt); }

  // Builds the scene, loads it and runs its first frame.
  void load(std::function<void(Scene&)> build) {
    rt.scenes().register_scene("Track", std::move(build));
    rt.scenes().load("Track");
    frame();
  }
  void frame() { rt.frame(kFrame); }
  void run(double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i)
      frame();
  }

  Runtime rt;
};

inline Path& add_path(Scene& scene, std::string name, std::vector<glm::vec3> points, bool closed,
                      SceneObject* parent = nullptr) {
  Path& path = scene.create_object(std::move(name), parent).add_component<Path>();
  path.set_points(std::move(points));
  path.closed = closed;
  return path;
}

inline PathMover& add_runner(Scene& scene, std::string name, Path& path, float speed) {
  PathMover& mover = scene.create_object(std::move(name)).add_component<PathMover>();
  mover.path = &path;
  mover.speed = speed;
  return mover;
}

// `count` points round a circle about the origin in the XZ plane; with `unevenness` above 0,
// every other point is pulled that share of a step towards the previous one.
inline std::vector<glm::vec3> circle(int count, float radius, double unevenness = 0.0) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const double angle = 2.0 * std::numbers::pi * (i - (i % 2) * unevenness) / count;
    points.emplace_back(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
  }
  return points;
}

}  // namespace trackpaws
