#pragma once

// Collider shapes in the world and the tests of their overlap.

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace trackpaws {

enum class ShapeKind { Sphere, Box };

// A collider's shape where it is in the world at one physics step.
struct ShapePose {
  glm::mat3 axes{1.0f};          // a box's own axes in world space, as columns; a sphere's stay
  glm::vec3 half_extents{0.0f};  // a box's half size along its axes
  ShapeKind kind = ShapeKind::Sphere;
  glm::vec3 centre{0.0f};
  float radius = 0.0f;  // a sphere's: with its kind and centre, all a step reads of a sphere

  bool operator==(const ShapePose&) const = default;
};

// Whether every number the shape is made of is finite; a sphere's axes and half extents are no
// part of it.
bool is_finite(const ShapePose& shape);
// Half the size of the world-aligned box around a shape.
inline glm::vec3 bounds_half_size(const ShapePose& shape) {
  if (shape.kind == ShapeKind::Sphere) return glm::vec3(shape.radius);
  return glm::abs(shape.axes[0]) * shape.half_extents.x +
         glm::abs(shape.axes[1]) * shape.half_extents.y +
         glm::abs(shape.axes[2]) * shape.half_extents.z;
}

// How two shapes met while each moved in a straight line by its motion, ending where its pose
// is now. Rotation during the motion is not swept: both keep their present axes throughout.
struct Contact {
  bool touched = false;  // at some moment of the motion
  bool resting = false;  // at its end
};
Contact sweep(const ShapePose& a, glm::vec3 a_motion, const ShapePose& b, glm::vec3 b_motion);

}  // namespace trackpaws
