#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/color.h"
#include "platform/looks/animal_model.h"
#include "platform/looks/mesh_shape.h"

namespace trackpaws {

// One primitive of a built model: the unit primitive (for a capsule, of `capsule_height`) placed
// by `transform` in the model's space, standing on its origin and facing +z.
struct ModelPart {
  Primitive primitive = Primitive::Box;
  float capsule_height = 1.0f;
  glm::mat4 transform{1.0f};
  Color color;
};

// An animal of `species` in `pose`, built from primitives: body, legs with paws, head with
// muzzle, eyes and ears, tail, and the species' coat pattern (stripes, spots, mane) in the
// accent colour.
std::vector<ModelPart> animal_parts(const AnimalSpecies& species, const AnimalPose& pose,
                                    const Color& body, const Color& accent);

}  // namespace trackpaws
