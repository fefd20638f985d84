/*
 * Turns a component's object a little on each tick, scaled by elapsed time so that the speed does
 * not depend on the frame rate.
 */
#include "menu/turntable.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace trackpaws {

void Turntable::on_tick() {
  // At 30 degrees per second, a tick of 0.5 seconds gives 15 degrees, about 0.26 radians.
  const float turn = glm::radians(degreesPerSecond) * static_cast<float>(runtime().delta_time());
  SceneObject& turned = object();
  // Multiplying on the right turns the object about its own Y axis, even when it is tilted.
  turned.set_local_rotation(turned.local_rotation() * glm::angleAxis(turn, glm::vec3(0, 1, 0)));
}

}  // namespace trackpaws
