#pragma once

// The animal species resource: body proportions, coat, ears and gait, read from "species" files.

#include <array>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/resource.h"

namespace trackpaws {

enum class EarShape { Floppy, Pointed, Round, Long };
// Where the accent colour shows: bands, spots, a lion's mane, a horse's mane, dark patches, a
// saddle over the back, a pale belly and face, or a Siamese cat's dark ears, face, feet and tail.
enum class CoatPattern { None, Stripes, Spots, Mane, NeckMane, Patches, Saddle, Belly, Points };
// How a species moves on the ground: a walk, trot and gallop (dogs, big cats), a walk and a bound
// (cats), or a hop (rabbits).
enum class Gait { Gallop, Bound, Hop };
// How it celebrates a won race: jumping, rearing up or spinning round.
enum class Celebration { Jump, Rear, Spin };

template <>
struct EnumNames<EarShape> {
  static constexpr std::array names{"floppy", "pointed", "round", "long"};
};
template <>
struct EnumNames<CoatPattern> {
  static constexpr std::array names{"none",    "stripes", "spots", "mane",  "neckMane",
                                    "patches", "saddle",  "belly", "points"};
};
template <>
struct EnumNames<Gait> {
  static constexpr std::array names{"gallop", "bound", "hop"};
};
template <>
struct EnumNames<Celebration> {
  static constexpr std::array names{"jump", "rear", "spin"};
};

// How an animal is built, declared in scene files as a resource:
// { "kind": "species", "name": "Sprinter", "body": [0.3, 0.32, 1.0], "legLength": 0.6, ... }.
// Lengths are metres at scale 1; `body` is width, height and length; `tailRest` is the tail's
// lift at rest in radians. A species not written in full takes a medium four-legged build for
// the rest.
class AnimalSpecies : public Resource {
 public:
  explicit AnimalSpecies(std::string name) : Resource("species", std::move(name)) {}

  glm::vec3 body{0.32f, 0.34f, 0.8f};
  float legLength = 0.42f;
  float legThickness = 0.126f;
  float neckLength = 0.0f;  // 0: the head sits on the front of the body
  float head = 0.28f;
  float muzzle = 0.16f;
  float chest = 1.0f;  // the chest's depth against the body's height: a greyhound's is deep
  EarShape ears = EarShape::Floppy;
  float earSize = 0.13f;
  float tailLength = 0.38f;
  float tailThickness = 0.06f;
  float tailRest = 0.7f;
  CoatPattern pattern = CoatPattern::None;
  bool tailTip = false;  // the tail's tip in the accent colour
  Gait gait = Gait::Gallop;
  Celebration celebration = Celebration::Jump;
};

// The "species" resource reader; throws FieldError naming the key and what was wrong.
std::unique_ptr<Resource> read_animal_species(std::string name, const Json& data);

}  // namespace trackpaws
