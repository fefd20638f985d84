#pragma once

// Frustum: what a camera can see, for leaving out the rest.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace trackpaws {

// The part of the world a camera sees, as six planes facing inwards, taken from its
// view-projection matrix; for leaving out what would not reach the screen.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& view_projection);

  // False only when the whole sphere lies outside one of the planes.
  bool may_see(const glm::vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_;  // xyz a unit normal, w the offset
};

}  // namespace trackpaws
