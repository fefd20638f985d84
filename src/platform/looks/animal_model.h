#pragma once

// The animal models: their poses per gait and clip, built from a species.

#include <array>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/looks/animal_species.h"

namespace trackpaws {

struct AnimationClip;

// How an animal stands at one moment. Angles are in radians, lengths in metres before the
// model's scale.
struct AnimalPose {
  enum Leg { FrontLeft, FrontRight, HindLeft, HindRight };
  // Each paw's move from where it stands at rest: forward and up, turned with the body. The leg
  // bends at the knee to reach it, and the paw stays level.
  std::array<glm::vec2, 4> feet{};
  float body_lift = 0.0f;
  float body_pitch = 0.0f;  // positive lifts the front
  float body_turn = 0.0f;   // about the upright, positive to the animal's left
  float head_pitch = 0.0f;  // positive raises the muzzle
  float head_turn = 0.0f;
  float tail_lift = 0.0f;
  float tail_swing = 0.0f;
  float ear_lift = 0.0f;  // positive lays the ears back
  float jaw = 0.0f;       // how far the mouth opens

  AnimalPose& operator+=(const AnimalPose& other);
  AnimalPose operator*(float weight) const;
};

// The ways of moving on the ground, from slowest; each species uses those of its `Gait`.
enum class GaitKind { Walk, Trot, Gallop, Bound, Hop };

// The gait an animal of `species` takes at `speed` metres a second and `scale`: the one that
// weighs most in its blend.
GaitKind gait_at(const AnimalSpecies& species, float scale, float speed);

// An animal of its `species`, in its own colours, standing on its object's origin and facing its
// forward, `scale` times its natural size. It moves with the clips its object's ClipPlayer plays,
// blended by their weights: while the clip named by `walkClip` or `runClip` plays and a
// PathMover carries the animal, its gait follows the mover's speed (a walk, trot and gallop, or a
// walk and bound, or a hop, by species) and its strides the ground covered, so planted paws stay
// put; without a mover the walk clip walks and the run clip takes the species' fastest gait, at
// the clip's pace. `attackClip` (eager, as in a starting box) paws and barks; any other clip is an
// idle: breathing, ear flicks, a look round, a yawn. While `celebrateWhile` is active the animal
// celebrates a win in its species' way, whatever plays.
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
  SceneObject* celebrateWhile = nullptr;

  // The pose of this frame; standing still when no clip plays and it does not celebrate.
  AnimalPose pose() const;
  // The top of the animal's head above its object's origin, in the object's units.
  float height() const;

 protected:
  // A scale that is not above 0 is logged and drawn as 1; a model without a species is logged,
  // and nothing is drawn for it.
  void on_created() override;
  // Counts the strides of the ground the PathMover covered this frame, and notes when a
  // celebration begins.
  void on_tick() override;

 private:
  // The gaits' blend at the mover's speed, and the strides taken on it.
  struct Travel {
    std::array<float, 5> weights{};  // by GaitKind
    float length = 0.0f;             // of a stride at that speed, in the model's own metres
    double strides = 0.0;
    double distance = 0.0;  // the mover's, when last counted
    bool moving = false;
  };
  AnimalPose clip_pose(const AnimationClip& clip, float normalized_time, float reach) const;

  Travel travel_;
  std::optional<double> celebrating_since_;  // the time it began, while it lasts
};

}  // namespace trackpaws
