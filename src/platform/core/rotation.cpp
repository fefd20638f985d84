/*
 * Builds quaternions from Euler angles, reads the angles back through a rotation matrix, and
 * blends between rotations. The reading formulas hold only for the order in which the building
 * multiplies its three turns, so the two must change together. Blending treats a quaternion and
 * its negation as one rotation, and the gate easing is a blend toward a freshly built target. The
 * trigonometry goes through same_math.
 */
#include "platform/core/rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "platform/base/same_math.h"

namespace trackpaws {

namespace {
// A turn of `radians` about the unit `axis`.
glm::quat turn_about(float radians, const glm::vec3& axis) {
  const glm::vec3 along = axis * same_math::sin(radians / 2.0f);
  return {same_math::cos(radians / 2.0f), along.x, along.y, along.z};
}
}  // namespace

glm::quat rotation_from_euler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = turn_about(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = turn_about(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = turn_about(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_rotation(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm stores columns
  // In the matrix of qy * qx * qz this entry is -sin x; rounding can push it just past 1, outside
  // asin's domain.
  const float sin_x = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = same_math::asin(sin_x), y = 0.0f, z = 0.0f;
  if (std::abs(sin_x) < 0.9999f) {
    y = same_math::atan2(at(0, 2), at(2, 2));
    z = same_math::atan2(at(1, 0), at(1, 1));
  } else {
    // Near x = ±90 degrees, y and z turn about the same axis, so z stays 0 and y carries the whole
    // turn.
    y = same_math::atan2(-at(2, 0), at(0, 0));
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Results lie in [0, 360): -90 becomes 270, while -0.0001 becomes 359.9999 and then 0.
    if (degrees[i] < 0.0f) degrees[i] += 360.0f;
    if (degrees[i] >= 359.9995f) degrees[i] = 0.0f;
  }
  return degrees;
}

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
  const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + target * t);
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
  float cos_angle = glm::dot(from, to);
  const glm::quat target = cos_angle < 0.0f ? -to : to;
  cos_angle = std::abs(cos_angle);
  // Nearly one rotation: the sines below vanish, and a straight line is as good.
  if (cos_angle > 1.0f - glm::epsilon<float>()) return nlerp(from, target, t);
  const float angle = same_math::acos(cos_angle);
  return (from * same_math::sin((1.0f - t) * angle) + target * same_math::sin(t * angle)) /
         same_math::sin(angle);
}

glm::quat ease_about_x(const glm::quat& from, float degrees, float factor) {
  // The target has no y or z turn, so any in `from` fades too.
  return nlerp(from, rotation_from_euler({degrees, 0.0f, 0.0f}), factor);
}

}  // namespace trackpaws
