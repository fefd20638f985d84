/*
 * Turns a widget's layout fields into a pixel rectangle. The parent's rectangle is worked out
 * first, by the same method, so the calls climb the ancestors until a Canvas or the root gives the
 * whole screen. Nothing is kept between calls, so a moved parent shows at once.
 */
#include "platform/ui/ui_element.h"

#include <algorithm>

#include "platform/core/scene_object.h"

namespace trackpaws {

namespace {
// The scale of the canvas this object is drawn on; 1 off any canvas.
float canvas_scale(const SceneObject& object, glm::vec2 screen_size) {
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (const Canvas* canvas = at->get_component<Canvas>())
      return canvas->scale_factor(screen_size);
  }
  return 1.0f;
}

ScreenRect parent_rect(const SceneObject& object, glm::vec2 screen_size) {
  const ScreenRect screen{glm::vec2(0.0f), screen_size};
  for (const SceneObject* at = object.parent(); at; at = at->parent()) {
    // Tested before the UiElement, so an ancestor holding both counts as the whole screen.
    if (at->get_component<Canvas>()) return screen;
    if (const UiElement* element = at->get_component<UiElement>()) {
      return element->screen_rect(screen_size);
    }
  }
  return screen;
}
}  // namespace

float Canvas::scale_factor(glm::vec2 screen_size) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  return std::min(screen_size.x / referenceResolution.x, screen_size.y / referenceResolution.y);
}

ScreenRect UiElement::screen_rect(glm::vec2 screen_size) const {
  const ScreenRect parent = parent_rect(object(), screen_size);
  const float scale = canvas_scale(object(), screen_size);
  const glm::vec2 anchor_low = parent.min + anchorMin * parent.size();
  const glm::vec2 anchor_span = (anchorMax - anchorMin) * parent.size();
  // On a parent 200 wide with anchors 0 and 1, a size of -20 at scale 2 gives 200 - 40 = 160: a
  // negative size insets a stretched widget.
  const glm::vec2 own_size = anchor_span + size * scale;
  const glm::vec2 pivot_point = anchor_low + anchor_span * pivot + offset * scale;
  const glm::vec2 low = pivot_point - pivot * own_size;
  return {low, low + own_size};
}

}  // namespace trackpaws
