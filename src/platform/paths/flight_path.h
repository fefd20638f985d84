#pragma once

// FlightPath: an object flown along a curve while a clip plays.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/paths/path_spline.h"

namespace trackpaws {

class ClipPlayer;

// A camera flight, or any object's: while the object's ClipPlayer plays `clip`, the object moves
// at an even pace along a smooth curve through `positions` (in its parent's space), from the
// first at the clip's start to the last at its end, looking at `targets` (world points, spread
// evenly over the clip, blended between). Outside the clip it stays where it is.
class FlightPath : public Component {
 public:
  std::string clip;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> targets;

 protected:
  void on_tick() override;

 private:
  glm::vec3 target_at(float progress) const;
  const ClipPlayer* clip_player();

  std::vector<glm::vec3> built_from_;
  PathSpline curve_;
  std::size_t sample_hint_ = 0;  // where on the curve the object was last placed
  const ClipPlayer* clip_player_ = nullptr;
  std::size_t components_looked_at_ = 0;
};

}  // namespace trackpaws
