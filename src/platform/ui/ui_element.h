#pragma once

// Screen rectangles, the Canvas and the layout every widget shares.

#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace trackpaws {

// A rectangle on the screen in pixels from the bottom-left corner, as touches are reported.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) / 2.0f; }
  // Edges count as inside, so a tap on a button's border still hits it.
  bool contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
  }
  bool operator==(const ScreenRect&) const = default;
};

// A screen taller than it is wide, as a phone held upright.
inline bool is_portrait(glm::vec2 screen_size) {
  return screen_size.y > screen_size.x;
}

// How many screen pixels one pixel of a layout made for `reference` (wider than tall) covers:
// the reference fitted to the screen, turned upright on a portrait screen, so the interface
// keeps its size by the screen's shorter side whichever way the screen is held.
float interface_scale(glm::vec2 screen_size, glm::vec2 reference);

// The root of a UI, drawn in screen space over the whole screen. Pixel offsets and sizes of the
// widgets below it are in pixels of `referenceResolution`, scaled by `interface_scale`; a zero
// reference resolution means they are plain screen pixels.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{0.0f};

  // How many screen pixels one layout pixel covers on a screen of `screen_size`.
  float scale_factor(glm::vec2 screen_size) const;
};

// The layout every widget carries. The anchors pick a point or a span of the parent rectangle
// (0..1 of its width and height); `size` is added to the span (it is the whole size when the two
// anchors meet), and `offset` moves the `pivot` (0..1 of the widget's own rectangle) away from the
// matching point of the anchors. The parent rectangle is that of the nearest ancestor holding a
// UiElement, or the screen when a Canvas (or nothing) comes first.
//
// An object holding several widgets (an image and a button) lays each out by its own fields, and
// its children by its first widget's. On a portrait screen an object with a UiPortrait lays all
// its widgets out by the UiPortrait's fields instead.
class UiElement : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 offset{0.0f};
  glm::vec2 size{100.0f};
  glm::vec2 pivot{0.5f};

  ScreenRect screen_rect(glm::vec2 screen_size) const;
};

// Where an object's widgets sit on a portrait screen, in the same fields as UiElement's: a row
// stacked into a column, arrows moved below a model. Objects without one, or with a disabled one
// (a prefab's, for the instances that need it to turn on), keep their layout, scaled by the
// shorter side.
class UiPortrait : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 offset{0.0f};
  glm::vec2 size{100.0f};
  glm::vec2 pivot{0.5f};
};

}  // namespace trackpaws
