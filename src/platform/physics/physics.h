#pragma once

// The physics folder's installer.

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace trackpaws {

class Runtime;

// Registers SphereCollider and BoxCollider and adds the trigger step to every frame's physics.
// Call it once per runtime.
void install_physics(Runtime& runtime);

}  // namespace trackpaws
