#pragma once

// An animal's smooth skin, built once per species: a field of blended ellipsoids and tapered
// capsules hung on a skeleton, cut into triangles, each vertex tied to the bones it follows.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/looks/animal_model.h"
#include "platform/looks/animal_species.h"

namespace trackpaws {

// The skeleton's bones. Each leg has three: the upper leg from the hip or shoulder, the lower
// leg, and the paw. The jaw hangs from the head.
enum AnimalBone : int {
  kSpineBack,
  kSpineFront,
  kNeck,
  kHead,
  kFirstLegBone,  // then three per leg, in AnimalPose's leg order
  kTailBase = kFirstLegBone + 12,
  kTailTip,
  kLeftEar,
  kRightEar,
  kJaw,
  kBoneCount
};

// One vertex of the skin, in the model's rest space (standing on the origin, facing +z).
struct SkinVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // How much the accent colour shows by part (a mane, a tail's tip), and how much this is one of
  // a Siamese's points (ears, face, feet, tail).
  glm::vec2 paint{0.0f};
  glm::vec2 bones{0.0f};  // the two bones it follows
  float weight = 1.0f;    // the first bone's share; the second takes the rest
};

// What is drawn apart from the skin, sharper than the skin's grid: the eyes, their highlights and
// the nose, carried by the head.
struct FaceFeature {
  enum Kind { Eye, Shine, Nose };
  Kind kind;
  glm::vec3 centre;
  float radius;
};

struct AnimalSurface {
  std::vector<SkinVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  std::vector<FaceFeature> face;
  glm::vec3 low{0.0f}, high{0.0f};  // the box round the skin at rest
  // The body's centre and half its height and length, where the coat's patterns are laid.
  glm::vec3 body_centre{0.0f};
  glm::vec2 body_half{0.0f};
  glm::vec4 head{0.0f};  // its centre at rest and its size, where the face's marks are laid
};

// The box round the pieces an animal's skin is cut from, standing at rest: its size before its
// model's scale, found without cutting the skin.
struct RestBox {
  glm::vec3 low, high;
};
RestBox animal_rest_box(const AnimalSpecies& species);

// The skin of `species`, cut on a grid `cells` across its longest side.
AnimalSurface build_animal_surface(const AnimalSpecies& species, int cells = 36);

// Each bone's move from the rest pose into `pose`, in the model's space: a rest-space point
// tied to a bone goes where its matrix takes it.
using BonePose = std::array<glm::mat4, kBoneCount>;
BonePose pose_bones(const AnimalSpecies& species, const AnimalPose& pose);

}  // namespace trackpaws
