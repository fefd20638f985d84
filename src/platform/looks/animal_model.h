#pragma once

// The animal models: their poses per gait and clip, built from a species.

#include <array>
#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/looks/animal_species.h"

namespace trackpaws {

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

// An animal of its `species`, in its own colours, standing on its object's
// origin and facing its forward, `scale` times its natural size. Its legs, head and tail move
// with the clips its object's ClipPlayer plays: the clips named by `walkClip`, `runClip` and
// `attackClip` (eager, as in a starting box) take those gaits, any other clip is an idle breath;
// blended by the clips' weights. While a PathMover carries the animal its strides follow the
// distance covered, so the feet don't slide; otherwise they follow each clip's playback speed.
class AnimalModel : public Component {
 public:
  AnimalSpecies* species = nullptr;
  Color bodyColor{0.75f, 0.55f, 0.35f, 1.0f};
  Color accentColor{0.3f, 0.2f, 0.12f, 1.0f};
  Color jacketColor{0.0f, 0.0f, 0.0f, 0.0f};  // a racing jacket over the back; clear: none
  Color markerColor{0.0f, 0.0f, 0.0f, 0.0f};  // a pin over the head, the same size on screen
                                              // from any distance; clear: none
  float scale = 1.0f;
  std::string walkClip;
  std::string runClip;
  std::string attackClip;

  // The pose of this frame; standing still when no clip plays.
  AnimalPose pose() const;
  // The top of the animal's head above its object's origin, in the object's units.
  float height() const;

 protected:
  // A scale that is not above 0 is logged and drawn as 1; a model without a species is logged,
  // and nothing is drawn for it.
  void on_created() override;
};

}  // namespace trackpaws
