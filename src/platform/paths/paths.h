#pragma once

// The paths folder's installer.

#include "platform/paths/flight_path.h"
#include "platform/paths/follow_camera.h"
#include "platform/paths/path.h"
#include "platform/paths/path_mover.h"
#include "platform/paths/path_spline.h"

namespace trackpaws {

class Runtime;

// Registers the component types Path, PathMover (with its "Pause" and "Resume" handlers) and
// FollowCamera.
void install_paths(Runtime& runtime);

}  // namespace trackpaws
