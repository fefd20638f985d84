#include "platform/paths/path.h"

#include "platform/core/runtime.h"

namespace trackpaws {

const PathSpline& Path::spline() {
  const std::uint64_t frame = runtime().frame_count();
  if (built_ && checked_frame_ == frame) return spline_;
  checked_frame_ = frame;
  if (built_ && built_closed_ == closed && points_unchanged()) return spline_;
  gather_world_points(gathered_);
  built_points_ = points;
  built_matrix_ = object().world_matrix();
  if (built_ && built_closed_ == closed && gathered_ == built_from_) return spline_;
  spline_ = PathSpline(gathered_, closed);
  built_from_.swap(gathered_);
  built_closed_ = closed;
  built_ = true;
  return spline_;
}

bool Path::points_unchanged() const {
  return !points.empty() && points == built_points_ && object().world_matrix() == built_matrix_;
}

void Path::gather_world_points(std::vector<glm::vec3>& out) const {
  out.clear();
  if (!points.empty()) {
    const glm::mat4 world = object().world_matrix();
    for (const glm::vec3& p : points)
      out.emplace_back(world * glm::vec4(p, 1.0f));
    return;
  }
  for (const SceneObject* waypoint : object().children())
    out.push_back(waypoint->position());
}

}  // namespace trackpaws
