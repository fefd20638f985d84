#include "platform/paths/path.h"

#include "platform/core/runtime.h"

namespace trackpaws {

const PathSpline& Path::spline() {
  return spline(runtime().frame_count());
}

void Path::check_sources(std::uint64_t frame_count) {
  // Once checked in a frame, a path has been built: the check below builds what it finds wanting.
  checked_frame_ = frame_count;
  if (built_ && built_closed_ == closed && own_points_unmoved()) return;
  note_sources(sources_);
  if (built_ && built_closed_ == closed && sources_ == built_sources_) return;
  std::swap(built_sources_, sources_);
  gather_world_points(gathered_);
  if (built_ && built_closed_ == closed && gathered_ == built_from_) return;
  spline_ = PathSpline(gathered_, closed);
  built_from_.swap(gathered_);
  built_closed_ = closed;
  built_ = true;
}

bool Path::own_points_unmoved() const {
  // A points version is never 0, which a spline built from waypoints keeps, and points are never
  // emptied without a new version: so the versions alone tell a spline of these very points.
  return built_sources_.points_version == points_version_ &&
         built_sources_.world_version == object().world_version();
}

void Path::note_sources(Sources& out) const {
  out.waypoints.clear();
  if (!points_.empty()) {
    out.points_version = points_version_;
    out.world_version = object().world_version();
    out.layout_version = 0;
    return;
  }
  // The waypoints: which children there are, in which order, and where each stands.
  out.points_version = 0;
  out.world_version = 0;
  out.layout_version = object().scene().layout_version();
  for (const SceneObject* waypoint : object().children())
    out.waypoints.emplace_back(waypoint, waypoint->world_version());
}

void Path::gather_world_points(std::vector<glm::vec3>& out) const {
  out.clear();
  if (!points_.empty()) {
    const glm::mat4 world = object().world_matrix();
    for (const glm::vec3& p : points_)
      out.emplace_back(world * glm::vec4(p, 1.0f));
    return;
  }
  for (const SceneObject* waypoint : object().children())
    out.push_back(waypoint->position());
}

}  // namespace trackpaws
