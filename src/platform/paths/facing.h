#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace trackpaws {

// The rotation that points +Z along `direction` and keeps +Y as near world up as it can (a
// straight up or down direction keeps +X as right). `direction` must not be zero.
glm::quat rotation_facing(const glm::vec3& direction);

}  // namespace trackpaws
