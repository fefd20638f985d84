#pragma once

// ShapeSet: many primitive solids held as rows of one component.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/looks/mesh_shape.h"

namespace trackpaws {

// One solid of a ShapeSet, as a MeshShape on a child at `position`, turned by `turn`, would be.
struct ShapeRow {
  Primitive primitive = Primitive::Box;
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};

  // Where the row sits in its object's space: its position and turn, not its size.
  glm::mat4 placement() const;
};

// A row is a short list: primitive, position, size, colour and, only where the shape is turned,
// the turn as Euler angles in degrees: ["box", [0, 0.9, -12], [0.08, 0.1, 3], "#ffffff", [0, 35,
// 0]].
template <>
struct FieldCodec<ShapeRow> {
  static Json write(const ShapeRow& row);
  static void read(ShapeRow& row, JsonValue j, ReferenceResolver& resolver);
};

// Scenery that keeps still, written compactly: many solids on one object, one row each, where
// each would otherwise be an object of its own with a MeshShape. The rows move, hide and change
// colour with their object.
class ShapeSet : public Component {
 public:
  std::vector<ShapeRow> shapes;
};

}  // namespace trackpaws
