#pragma once

// Building a scene from its plan: resources, objects and then their fields.

#include "platform/scenes/scene_plan.h"

namespace trackpaws {
class Scene;
}

namespace trackpaws::scene_files {

// Makes the plan's resources and objects in `scene`, then sets every field, so references may
// name objects defined later. Throws SceneError naming the file, object, component and field
// that could not be made. New resources reach rt.resources() only once the whole scene is built.
void build_scene(Scene& scene, const ScenePlan& plan);

}  // namespace trackpaws::scene_files
