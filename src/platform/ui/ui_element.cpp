/*
 * Turns anchored layouts into pixel rectangles. A widget's rectangle depends on its parent's, so
 * `screen_rect` climbs the ancestors by way of `parent_rect` until a Canvas or the top of the tree
 * gives the whole screen, and `placed` does the arithmetic on the way back. Nothing is cached, so
 * a changed field or screen size shows in the next call.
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
    // Tested before UiElement, so an object holding both gives its children the whole screen.
    if (at->get_component<Canvas>()) return screen;
    if (const UiElement* element = at->get_component<UiElement>()) {
      return element->screen_rect(screen_size);
    }
  }
  return screen;
}

// The rectangle a widget laid out by `layout` (a UiElement or a UiPortrait) fills.
template <class Layout>
ScreenRect placed(const Layout& layout, const ScreenRect& parent, float scale) {
  // On one axis, with a parent from 0 to 400, both anchors and the pivot at 0.5, size 100, offset
  // 10 and scale 2: the pivot point is 200 + 20 = 220, the own size 200, and the result 120 to
  // 320.
  const glm::vec2 anchor_low = parent.min + layout.anchorMin * parent.size();
  const glm::vec2 anchor_span = (layout.anchorMax - layout.anchorMin) * parent.size();
  const glm::vec2 own_size = anchor_span + layout.size * scale;
  const glm::vec2 pivot_point = anchor_low + anchor_span * layout.pivot + layout.offset * scale;
  const glm::vec2 low = pivot_point - layout.pivot * own_size;
  return {low, low + own_size};
}
}  // namespace

float interface_scale(glm::vec2 screen_size, glm::vec2 reference) {
  // A 1920 by 1080 reference on a 1080 by 1920 screen is swapped and gives 1; unswapped it would
  // give 0.5625.
  if (is_portrait(screen_size)) reference = {reference.y, reference.x};
  return std::min(screen_size.x / reference.x, screen_size.y / reference.y);
}

float Canvas::scale_factor(glm::vec2 screen_size) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  return interface_scale(screen_size, referenceResolution);
}

ScreenRect UiElement::screen_rect(glm::vec2 screen_size) const {
  const ScreenRect parent = parent_rect(object(), screen_size);
  const float scale = canvas_scale(object(), screen_size);
  if (is_portrait(screen_size)) {
    const UiPortrait* portrait = object().get_component<UiPortrait>();
    if (portrait && portrait->enabled()) return placed(*portrait, parent, scale);
  }
  return placed(*this, parent, scale);
}

}  // namespace trackpaws
