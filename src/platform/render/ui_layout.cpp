/*
 * Lists the widgets on the screen in drawing order and finds which control a touch works.
 * shown_widgets flattens the scenes into one list, with each rectangle worked out for the given
 * screen size. touch_target reads that list from its end, so the widget drawn last answers first.
 */
#include "platform/render/ui_layout.h"

#include "platform/core/runtime.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

namespace {
bool shows(const Component& c) {
  return dynamic_cast<const UiImage*>(&c) || dynamic_cast<const UiText*>(&c) ||
         dynamic_cast<const UiButton*>(&c) || dynamic_cast<const UiToggle*>(&c) ||
         dynamic_cast<const UiSlider*>(&c);
}

bool works(const Component& c) {
  return c.is_active_and_enabled() &&
         (dynamic_cast<const UiButton*>(&c) || dynamic_cast<const UiToggle*>(&c) ||
          dynamic_cast<const UiSlider*>(&c));
}

void add_scene(const Scene& scene, glm::vec2 screen, std::vector<ShownWidget>& out) {
  for (const auto& object : scene.objects()) {
    if (!object->active_in_hierarchy()) continue;
    for (const auto& component : object->components()) {
      if (!component->is_active_and_enabled() || !shows(*component)) continue;
      // The cast is unchecked and relies on shows: a type let through there must derive from
      // UiElement.
      auto* widget = static_cast<UiElement*>(component.get());
      out.push_back({widget, widget->screen_rect(screen)});
    }
  }
}
}  // namespace

std::vector<ShownWidget> shown_widgets(Runtime& runtime, glm::vec2 screen) {
  std::vector<ShownWidget> shown;
  if (const Scene* current = runtime.scenes().current()) add_scene(*current, screen, shown);
  add_scene(runtime.scenes().survivors(), screen, shown);
  return shown;
}

UiElement* touch_target(const std::vector<ShownWidget>& shown, glm::vec2 point) {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (!it->rect.contains(point)) continue;
    if (works(*it->widget)) return it->widget;
    // The search starts at the widget's own object, so a button beside its image is found first; a
    // disabled control is passed over and the parent is tried next.
    for (const SceneObject* at = &it->widget->object(); at; at = at->parent()) {
      for (const auto& component : at->components()) {
        if (works(*component)) return static_cast<UiElement*>(component.get());
      }
    }
    // A label of no control lets the touch through to what lies under it (a button's face).
    if (dynamic_cast<const UiText*>(it->widget)) continue;
    // Anything else without a working control, such as a plain image, stops the touch from
    // reaching what lies beneath.
    return nullptr;
  }
  return nullptr;
}

bool is_gauge(const UiSlider& slider) {
  return slider.onValueChanged.empty();
}

}  // namespace trackpaws
