#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace trackpaws {

// Rotations from Euler angles in degrees, applied about Z, then X, then Y (roll, pitch, yaw),
// as scene files and level designers write them. +Z is forward, +Y up.
glm::quat rotation_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_rotation(const glm::quat& rotation);
// Normalised linear interpolation, taking the short way round.
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);

}  // namespace trackpaws
