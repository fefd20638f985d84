/*
 * Registers the UI's component types and the sprite resource kind with the runtime's registry,
 * pairing each text name with a C++ type and each field name with a member. Widgets go through one
 * shared template, which adds the five layout fields before their own; the other components are
 * added directly.
 */
#include "platform/ui/ui.h"

#include "platform/core/runtime.h"
#include "platform/ui/platform_text.h"
#include "platform/ui/ui_choice.h"

namespace trackpaws {

namespace {
// Every widget's layout fields come first, under the same names.
template <class T>
TypeBuilder<T> add_widget(Registry& registry, std::string name) {
  TypeBuilder<T> builder = registry.add<T>(std::move(name));
  // Compiles only for a T that has all five of these members, so a type without a layout can't be
  // added through here.
  builder.field("anchorMin", &T::anchorMin)
      .field("anchorMax", &T::anchorMax)
      .field("offset", &T::offset)
      .field("size", &T::size)
      .field("pivot", &T::pivot);
  // Handed back so the caller can chain the widget's own fields after the layout ones.
  return builder;
}
}  // namespace

void install_ui(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<Canvas>("Canvas").field("referenceResolution", &Canvas::referenceResolution);
  registry.add<PlatformText>("PlatformText")
      .field("touchText", &PlatformText::touchText)
      .field("desktopText", &PlatformText::desktopText);
  registry.add<UiChoice>("UiChoice")
      .field("key", &UiChoice::key)
      .field("text", &UiChoice::text)
      .field("number", &UiChoice::number)
      .field("shownWith", &UiChoice::shownWith);
  add_widget<UiElement>(registry, "UiElement");
  // Registers the five layout fields and nothing else, as for UiElement.
  add_widget<UiPortrait>(registry, "UiPortrait");
  add_widget<UiText>(registry, "UiText")
      .field("text", &UiText::text)
      .field("fontSize", &UiText::fontSize)
      .field("color", &UiText::color)
      .field("alignment", &UiText::alignment);
  add_widget<UiImage>(registry, "UiImage")
      .field("sprite", &UiImage::sprite)
      .field("color", &UiImage::color);
  add_widget<UiButton>(registry, "UiButton")
      .field("interactable", &UiButton::interactable)
      .field("onClick", &UiButton::onClick);
  add_widget<UiToggle>(registry, "UiToggle")
      .field("isOn", &UiToggle::isOn)
      .field("interactable", &UiToggle::interactable)
      .field("onValueChanged", &UiToggle::onValueChanged);
  add_widget<UiSlider>(registry, "UiSlider")
      .field("value", &UiSlider::value)
      .field("minValue", &UiSlider::minValue)
      .field("maxValue", &UiSlider::maxValue)
      .field("onValueChanged", &UiSlider::onValueChanged);
  // Added without the layout fields: the "size" here is WorldText's own member.
  registry.add<WorldText>("WorldText")
      .field("text", &WorldText::text)
      .field("color", &WorldText::color)
      .field("size", &WorldText::size);
  // The kind must stay the same text that SpriteImage passes to its Resource base.
  registry.add_resource_kind("sprite", read_sprite_image);
}

}  // namespace trackpaws
