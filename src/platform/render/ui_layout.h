#pragma once

// The widgets shown this frame and where they sit on the screen.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/ui_element.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

class Runtime;

// A widget on the screen this frame and the rectangle it fills.
struct ShownWidget {
  UiElement* widget = nullptr;
  ScreenRect rect;
};

// Every active, enabled image, text, button, toggle and slider in drawing order: the current
// scene's, then the survivors' on top, each in scene order (a parent before its children). Bare
// UiElements only lay out their children and are left out.
std::vector<ShownWidget> shown_widgets(Runtime& runtime, glm::vec2 screen);

// The button, toggle or slider a touch at `point` works: the one on the topmost widget there, or
// on the nearest object above that widget's (a label or icon on a button works the button). A
// text of no control is looked through, as a label laid over a button's face. Nullptr when the
// topmost other widget belongs to none, or no widget is there.
UiElement* touch_target(const std::vector<ShownWidget>& shown, glm::vec2 point);

// A slider that calls nothing when moved only shows its value, as a stat's bar does: it is
// drawn as a filled bar and a finger does not move it.
bool is_gauge(const UiSlider& slider);

}  // namespace trackpaws
