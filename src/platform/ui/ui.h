#pragma once

// The UI folder's installer.

#include "platform/ui/sprite_image.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

class Runtime;

// Registers the UI component types (Canvas, UiElement, UiText, UiImage, UiButton, UiToggle,
// UiSlider, WorldText) and the "sprite" resource kind.
void install_ui(Runtime& runtime);

}  // namespace trackpaws
