/*
 * Makes the path components known to a runtime: each type goes into its registry under a name,
 * with strings tied to the members they reach. install_paths() only fills the registry and creates
 * no component itself.
 */
#include "platform/paths/paths.h"

#include "platform/core/runtime.h"

namespace trackpaws {

void install_paths(Runtime& runtime) {
  Registry& registry = runtime.registry();
  // The points go through a lambda rather than a member pointer, so that reaching them calls
  // edit_points(), which hands out the vector by mutable reference.
  registry.add<Path>("Path")
      .field("points", [](Path& path) -> std::vector<glm::vec3>& { return path.edit_points(); })
      .field("closed", &Path::closed);
  // The strings stand apart from the members: renaming start() would leave "Start" registered as
  // before.
  registry.add<PathMover>("PathMover")
      .field("path", &PathMover::path)
      .field("speed", &PathMover::speed)
      .field("startOnAwake", &PathMover::startOnAwake)
      .field("loopMode", &PathMover::loopMode)
      .field("faceAlongPath", &PathMover::faceAlongPath)
      .handler("Start", &PathMover::start)
      .handler("Pause", &PathMover::pause)
      .handler("Resume", &PathMover::resume);
  registry.add<FlightPath>("FlightPath")
      .field("clip", &FlightPath::clip)
      .field("positions", &FlightPath::positions)
      .field("targets", &FlightPath::targets);
  registry.add<FollowCamera>("FollowCamera")
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("side", &FollowCamera::side)
      .field("aimHeight", &FollowCamera::aimHeight)
      .field("smoothing", &FollowCamera::smoothing)
      .field("stayInPlace", &FollowCamera::stayInPlace)
      .field("shake", &FollowCamera::shake)
      .field("shakeFrom", &FollowCamera::shakeFrom)
      .field("shakeFull", &FollowCamera::shakeFull)
      .field("startDistance", &FollowCamera::startDistance)
      .field("startHeight", &FollowCamera::startHeight)
      .field("settleFrom", &FollowCamera::settleFrom)
      .field("settleTo", &FollowCamera::settleTo);
}

}  // namespace trackpaws
