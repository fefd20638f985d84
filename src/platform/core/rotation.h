#pragma once

// Rotations from and to Euler angles, and easing between them.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace trackpaws {

// Rotations from Euler angles in degrees, applied about Z, then X, then Y (roll, pitch, yaw),
// as scene files and level designers write them. +Z is forward, +Y up.
glm::quat rotation_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_rotation(const glm::quat& rotation);
// Normalised linear interpolation, taking the short way round.
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);
// Spherical linear interpolation, taking the short way round, alike on every build.
glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);
// One step of a gate swinging toward `degrees` about its local x axis: it closes `factor` of the
// remaining gap, so it slows as it nears the target and never quite arrives.
glm::quat ease_about_x(const glm::quat& from, float degrees, float factor);

}  // namespace trackpaws
