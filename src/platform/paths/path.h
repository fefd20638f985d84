#pragma once

// Path: the spline track movers follow, from its points or its children.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/paths/path_spline.h"

namespace trackpaws {

class SceneObject;

// A track for movers: its points (in this object's local space) or, when it has none, the world
// positions of its child objects in child order, joined by a spline; `closed` joins the last
// point back to the first.
class Path : public Component {
 public:
  bool closed = false;

  const std::vector<glm::vec3>& points() const { return points_; }
  void set_points(std::vector<glm::vec3> points) { edit_points() = std::move(points); }
  // The points, to change in place: the path takes them as changed from now on.
  std::vector<glm::vec3>& edit_points() {
    ++points_version_;
    return points_;
  }

  // The spline in world space. What it is made from is looked at once a frame, by version
  // numbers, and the spline is rebuilt only when the points it passes through moved, so every
  // mover of a frame shares one table.
  const PathSpline& spline();
  // The same, for a caller that knows the runtime's frame count: a mover asks every frame.
  const PathSpline& spline(std::uint64_t frame_count) {
    if (checked_frame_ != frame_count) check_sources(frame_count);
    return spline_;
  }

 private:
  // What the world points were last carried from: the points and this object's world values,
  // or the waypoints and theirs.
  struct Sources {
    std::uint64_t points_version = 0;
    std::uint64_t world_version = 0;
    std::uint64_t layout_version = 0;
    std::vector<std::pair<const SceneObject*, std::uint64_t>> waypoints;
    bool operator==(const Sources&) const = default;
  };

  // The first look of a frame: rebuilds the spline when what it is made from moved.
  void check_sources(std::uint64_t frame_count);
  // The usual look of a frame, for a path of its own points: the sources as two numbers.
  bool own_points_unmoved() const;
  void note_sources(Sources& out) const;
  void gather_world_points(std::vector<glm::vec3>& out) const;

  // What a frame's first look reads comes first, beside the spline's tables, so that a mover
  // asking for the spline touches as few lines of the path as it can.
  std::uint64_t checked_frame_ = kNoFrame;
  std::uint64_t points_version_ = 1;
  bool built_ = false;
  bool built_closed_ = false;
  PathSpline spline_;
  Sources built_sources_;
  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> built_from_;
  std::vector<glm::vec3> gathered_;
  Sources sources_;

  static constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};
};

}  // namespace trackpaws
