#pragma once

#include <array>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"

namespace trackpaws {

enum class AnimalKind { Dog, Cat, Tiger, Lion, Cheetah, Horse, Deer, Rabbit, Fox, Wolf, Bear, Pig };

template <>
struct EnumNames<AnimalKind> {
  static constexpr std::array names{"Dog",  "Cat",    "Tiger", "Lion", "Cheetah", "Horse",
                                    "Deer", "Rabbit", "Fox",   "Wolf", "Bear",    "Pig"};
};

// How an animal stands at one moment. Angles are in radians; a leg's swing turns it about the
// hip's sideways axis (positive reaches forward).
struct AnimalPose {
  enum Leg { FrontLeft, FrontRight, HindLeft, HindRight };
  std::array<float, 4> legs{};
  float body_lift = 0.0f;   // metres, before the model's scale
  float body_pitch = 0.0f;  // positive lifts the front
  float head_pitch = 0.0f;  // positive raises the muzzle
  float head_turn = 0.0f;
  float tail_lift = 0.0f;
  float tail_swing = 0.0f;

  AnimalPose& operator+=(const AnimalPose& other);
  AnimalPose operator*(float weight) const;
};

// A runner or display animal built from primitives in its own colours, standing on its object's
// origin and facing its forward, `scale` times its natural size. Its legs, head and tail move
// with the clips its object's ClipPlayer plays ("Walk", "Run", "Attack", anything else as an idle
// breath), at each clip's playback speed and blended by the clips' weights.
class AnimalModel : public Component {
 public:
  AnimalKind kind = AnimalKind::Dog;
  Color bodyColor{0.75f, 0.55f, 0.35f, 1.0f};
  Color accentColor{0.3f, 0.2f, 0.12f, 1.0f};
  float scale = 1.0f;

  // The pose of this frame; standing still when no clip plays.
  AnimalPose pose() const;

 protected:
  // A scale that is not above 0 is logged and drawn as 1.
  void on_created() override;
};

}  // namespace trackpaws
