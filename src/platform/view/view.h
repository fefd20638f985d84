#pragma once

// The view folder's installer.

#include "platform/view/camera.h"
#include "platform/view/lighting.h"

namespace trackpaws {

class Runtime;

// Registers Camera, Light, SceneLighting and PortraitPlace and the "sky" resource kind.
void install_view(Runtime& runtime);

}  // namespace trackpaws
