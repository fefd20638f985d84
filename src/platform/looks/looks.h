#pragma once

// The looks folder's installer.

#include "platform/looks/animal_model.h"
#include "platform/looks/mesh_shape.h"
#include "platform/looks/particle_burst.h"
#include "platform/looks/shape_set.h"
#include "platform/looks/track_life.h"
#include "platform/looks/track_ribbon.h"

namespace trackpaws {

class Runtime;

// Registers the component types that give scene objects their looks (MeshShape, ShapeSet,
// TrackRibbon, AnimalModel, ParticleBurst) and the "species" resource kind. They hold data only, so
// headless runs load the same scene files as the window. Both the engine's install and the window
// call it; the second call finds them there.
void install_looks(Runtime& runtime);

}  // namespace trackpaws
