#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/paths/path_spline.h"

namespace trackpaws {

// A track for movers: its `points` (in this object's local space) or, when it has none, the world
// positions of its child objects in child order, joined by a spline; `closed` joins the last
// point back to the first.
class Path : public Component {
 public:
  std::vector<glm::vec3> points;
  bool closed = false;

  // The spline in world space. The points are looked at once a frame and the spline is rebuilt
  // only when they moved, so every mover of a frame shares one table; `points` are carried into
  // the world again only when they or the object's world matrix changed.
  const PathSpline& spline();

 private:
  void gather_world_points(std::vector<glm::vec3>& out) const;
  bool points_unchanged() const;

  PathSpline spline_;
  std::vector<glm::vec3> built_from_;
  std::vector<glm::vec3> gathered_;
  std::vector<glm::vec3> built_points_;  // `points` as the spline was built from them
  glm::mat4 built_matrix_{1.0f};         // the world matrix they were carried by
  bool built_closed_ = false;
  bool built_ = false;
  std::uint64_t checked_frame_ = 0;
};

}  // namespace trackpaws
