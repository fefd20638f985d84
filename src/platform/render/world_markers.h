#pragma once

// The pins drawn over the animals that carry a marker colour.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/ui/ui_element.h"

namespace trackpaws {

class Runtime;

// A pin over an animal that has a marker colour, where the active camera shows it: a fixed
// share of the screen's height, so it reads as well from the grandstand as from close by. A pin
// whose animal is out of the picture (but ahead of the camera) waits at the screen's edge, on
// the side the animal is.
struct WorldMarker {
  ScreenRect rect;
  Color color;
};

std::vector<WorldMarker> world_markers(Runtime& runtime, glm::vec2 screen);

}  // namespace trackpaws
