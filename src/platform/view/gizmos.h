#pragma once

// Gizmos: markers drawn only in the debug view.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace trackpaws {

// A marker drawn only in the debug view: a sphere of `radius` at `center`, in world space.
struct GizmoSphere {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  Color color;
};

// A component that marks something for the debug view. The game never sees the marks; the
// window draws them over the world when its debug view is on.
class GizmoComponent : public Component {
 public:
  virtual void draw_gizmos(std::vector<GizmoSphere>& out) const = 0;
};

// Whether the front end shows the debug view, reached through `runtime.state<DebugView>()`.
struct DebugView {
  bool gizmos = false;
};

}  // namespace trackpaws
