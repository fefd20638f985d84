/*
 * Converts between Euler angles in degrees and unit quaternions, and blends quaternions for
 * gradual turns.
 */
#include "platform/core/rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>

namespace trackpaws {

glm::quat rotation_from_euler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_rotation(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm stores columns
  const float sin_x = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sin_x), y = 0.0f, z = 0.0f;
  // Near x = 90 or -90 degrees, y and z turn about the same axis, so z stays 0 and y takes the
  // whole turn.
  if (std::abs(sin_x) < 0.9999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Brings angles into [0, 360): -90 becomes 270, while -0.0001 becomes about 359.9999 and then
    // 0.
    if (degrees[i] < 0.0f) degrees[i] += 360.0f;
    if (degrees[i] >= 359.9995f) degrees[i] = 0.0f;
  }
  return degrees;
}

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
  // q and -q are the same rotation; a negative dot product means the negated one is nearer.
  const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + target * t);
}

glm::quat ease_about_x(const glm::quat& from, float degrees, float factor) {
  return nlerp(from, rotation_from_euler({degrees, 0.0f, 0.0f}), factor);
}

}  // namespace trackpaws
