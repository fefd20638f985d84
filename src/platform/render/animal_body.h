#pragma once

// An animal model broken into the primitives the renderer draws.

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

// An animal of `species` in `pose`, built from rounded primitives: a body with chest and
// haunches, jointed legs with paws, head with cheeks, muzzle, eyes and ears, a curving tail, the
// species' coat pattern in the accent colour, and a racing jacket unless `jacket` is clear.
std::vector<ModelPart> animal_parts(const AnimalSpecies& species, const AnimalPose& pose,
                                    const Color& body, const Color& accent,
                                    const Color& jacket = {0, 0, 0, 0});

}  // namespace trackpaws
