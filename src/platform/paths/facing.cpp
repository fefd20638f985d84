#include "platform/paths/facing.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace trackpaws {

glm::quat rotation_facing(const glm::vec3& direction) {
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
  const float right_sq = glm::dot(right, right);
  right = right_sq > 1e-12f ? right / std::sqrt(right_sq) : glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, up, forward));
}

}  // namespace trackpaws
