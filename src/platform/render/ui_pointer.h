#pragma once

// UiPointer: touches and clicks turned into presses of widgets.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/ui_layout.h"

namespace trackpaws {

class Runtime;

// Presses on the screen's widgets, by touch or mouse, in pixels from the bottom-left corner: a
// button or toggle clicks when a press that began on it ends on it, as a finger lifted off a
// phone's button does; a slider follows the press across its width. Presses are remembered by
// where they began, never by widget, so a scene change under a finger leaves nothing dangling.
class UiPointer {
 public:
  explicit UiPointer(Runtime& runtime) : runtime_(runtime) {}

  void press(int finger, glm::vec2 at, glm::vec2 screen);
  void move(int finger, glm::vec2 at, glm::vec2 screen);
  void release(int finger, glm::vec2 at, glm::vec2 screen);

  // The widget a held press began on and still is on, for its pressed look; nullptr when none.
  const UiElement* pressed(const std::vector<ShownWidget>& shown) const;

 private:
  struct Press {
    int finger;
    glm::vec2 start;
    glm::vec2 at;
  };

  Press* find(int finger);
  void slide(const Press& press, glm::vec2 screen);

  Runtime& runtime_;
  std::vector<Press> presses_;
};

}  // namespace trackpaws
