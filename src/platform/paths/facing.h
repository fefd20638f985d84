#pragma once

// Rotations that face a direction, and their yaw and pitch.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/same_bits.h"

namespace trackpaws {

// The rotation that points +Z along `direction` and keeps +Y as near world up as it can (a
// straight up or down direction keeps +X as right). `direction` must not be zero.
glm::quat rotation_facing(const glm::vec3& direction);

// rotation_facing for a caller asked again every frame, whose direction often stays the same to
// the bit (a mover on a straight): the last answer is kept with the direction it was for.
class Facing {
 public:
  const glm::quat& operator()(const glm::vec3& direction) {
    if (!same_bits(direction, direction_)) {
      direction_ = direction;
      rotation_ = rotation_facing(direction);
    }
    return rotation_;
  }

 private:
  // Straight ahead faces with no turn, to the bit, so a new one already knows that answer.
  glm::vec3 direction_{0.0f, 0.0f, 1.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace trackpaws
