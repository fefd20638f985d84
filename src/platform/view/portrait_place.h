#pragma once

// PortraitPlace: a scene object that stands elsewhere while the screen is held upright.

#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace trackpaws {

// Moves its object to `portraitPosition` (local) while the screen is taller than wide, and back
// to where the scene put it otherwise: a model a landscape camera sees beside a panel stands
// where a portrait one sees it above the panel.
class PortraitPlace : public Component {
 public:
  glm::vec3 portraitPosition{0.0f};

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  glm::vec3 landscape_position_{0.0f};
};

}  // namespace trackpaws
