#include "platform/paths/follow_camera.h"

#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "platform/core/runtime.h"
#include "platform/paths/facing.h"

namespace trackpaws {

void FollowCamera::on_start() {
  if (smoothing >= 0.0f) return;
  std::ostringstream line;
  line << "FollowCamera on \"" << object().path() << "\": smoothing " << smoothing
       << " is below 0; it follows rigidly";
  runtime().log().write(line.str());
}

void FollowCamera::on_tick() {
  const SceneObject* target = runtime().scenes().find_with_tag("Player");
  if (!target) return;
  const glm::vec3 aim = target->position();
  const glm::vec3 wanted = aim - target->forward() * distance + glm::vec3(0.0f, height, 0.0f);
  glm::vec3 at = wanted;
  if (smoothing > 0.0f) {
    const double share = 1.0 - std::exp(-runtime().delta_time() / smoothing);
    at = glm::mix(object().position(), wanted, static_cast<float>(share));
  }
  object().set_position(at);
  const glm::vec3 look = aim - at;
  if (glm::dot(look, look) > 1e-12f) object().set_rotation(rotation_facing(look));
}

}  // namespace trackpaws
