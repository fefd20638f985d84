#include "platform/view/frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace trackpaws {

Frustum::Frustum(const glm::mat4& view_projection) {
  // A point is inside when -w <= x, y, z <= w in clip space: each side is row 3 plus or minus
  // row 0, 1 or 2 of the matrix.
  const glm::mat4 rows = glm::transpose(view_projection);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[static_cast<std::size_t>(2 * axis)] = rows[3] + rows[axis];
    planes_[static_cast<std::size_t>(2 * axis + 1)] = rows[3] - rows[axis];
  }
  for (glm::vec4& plane : planes_) {
    const float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
}

bool Frustum::may_see(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& plane : planes_) {
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

}  // namespace trackpaws
