#pragma once

#include "platform/render/looks/animal_model.h"
#include "platform/render/looks/mesh_shape.h"
#include "platform/render/looks/track_ribbon.h"

namespace trackpaws {

class Runtime;

// Registers the component types that give scene objects their looks (MeshShape, TrackRibbon,
// AnimalModel). They hold data only, so headless runs load the same scene files as the window.
// Both the engine's install and the window call it; the second call finds them there.
void install_render_components(Runtime& runtime);

}  // namespace trackpaws
