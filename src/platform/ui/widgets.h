#pragma once

// The UI widgets: texts, images, buttons, toggles, sliders and world texts.

#include <array>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/ui/sprite_image.h"
#include "platform/ui/ui_element.h"

namespace trackpaws {

// The UI widgets. Headless they only hold state; the windowed front end draws them and turns taps
// into click() calls. Bindings run with the argument written beside them in the scene, in order.

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"upperLeft",  "upperCenter",  "upperRight",
                                    "middleLeft", "middleCenter", "middleRight",
                                    "lowerLeft",  "lowerCenter",  "lowerRight"};
};

class UiText : public UiElement {
 public:
  std::string text;
  int fontSize = 14;
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlignment alignment = TextAlignment::UpperLeft;
};

// Draws its sprite tinted by `color`, or a flat `color` rectangle when it has none.
class UiImage : public UiElement {
 public:
  SpriteImage* sprite = nullptr;
  Color color;
};

class UiButton : public UiElement {
 public:
  bool interactable = true;
  std::vector<HandlerBinding> onClick;

  // Runs every onClick binding, only while the button's object is active in the scene, the
  // button enabled and interactable; otherwise does nothing and returns false.
  bool click();
};

class UiToggle : public UiElement {
 public:
  bool isOn = false;
  bool interactable = true;
  std::vector<HandlerBinding> onValueChanged;

  // Runs onValueChanged whenever the value changes, by a click or by code alike. Scene files set
  // `isOn` directly, so loading runs nothing.
  void set_is_on(bool on);
  // Flips the value under the same rules as a button click.
  bool click();
};

// A value between minValue and maxValue. A value read from the scene file outside the range is
// brought into it when the slider is created, without running onValueChanged.
class UiSlider : public UiElement {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  std::vector<HandlerBinding> onValueChanged;

  // Clamps to the range, then runs onValueChanged if the value changed.
  void set_value(float new_value);
  // Where the value sits in the range, 0..1, as a fill bar draws it.
  float normalized_value() const;

 protected:
  void on_created() override;

 private:
  float clamped(float v) const;
};

// Text drawn in the world at its object's transform, facing along the object's forward.
class WorldText : public Component {
 public:
  std::string text;
  Color color;
  float size = 1.0f;
};

}  // namespace trackpaws
