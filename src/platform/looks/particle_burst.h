#pragma once

// ParticleBurst: a shower of flakes placed by the game time alone.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace trackpaws {

// A shower of `count` small flakes (confetti, dust, petals) falling through a box `area` across
// centred on its object, `fallSpeed` metres a second, spinning as they go, in `colors` by turn.
// Each flake's place follows from the game time alone, so the shower needs no state of its own.
class ParticleBurst : public Component {
 public:
  int count = 40;
  glm::vec3 area{4.0f, 4.0f, 4.0f};
  float fallSpeed = 1.0f;
  float flakeSize = 0.15f;
  std::vector<Color> colors{{1.0f, 1.0f, 1.0f, 1.0f}};

  struct Flake {
    glm::vec3 position;
    float spin;  // radians about the flake's own tilted axis
    Color color;
  };
  // Where each flake is at game time `time`, in world space.
  std::vector<Flake> flakes(double time) const;

 protected:
  // A count below 0, sizes that can't be drawn and an empty colour list are logged and replaced.
  void on_created() override;
};

}  // namespace trackpaws
