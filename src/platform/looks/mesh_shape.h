#pragma once

// MeshShape: a lit primitive solid on a scene object.

#include <array>

#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"

namespace trackpaws {

enum class Primitive { Box, Sphere, Cylinder, Capsule, Plane };

template <>
struct EnumNames<Primitive> {
  static constexpr std::array names{"box", "sphere", "cylinder", "capsule", "plane"};
};

// A lit solid centred on its object, `size` across along the object's x, y and z: a box, a sphere
// (an ellipsoid when the sizes differ), an upright cylinder or capsule, or a flat plane facing up
// (its y size is ignored).
class MeshShape : public Component {
 public:
  Primitive primitive = Primitive::Box;
  glm::vec3 size{1.0f};
  Color color{0.8f, 0.8f, 0.8f, 1.0f};

 protected:
  // A size that is negative or not a number is logged and drawn as 1.
  void on_created() override;
};

}  // namespace trackpaws
