#include "menu/turntable.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/looks/animal_model.h"
#include "platform/looks/animal_surface.h"

namespace trackpaws {

void Turntable::on_start() {
  AnimalModel* model = object().get_component<AnimalModel>();
  if (fitRadius <= 0.0f || model == nullptr || model->species == nullptr) return;
  const RestBox box = animal_rest_box(*model->species);
  // The farthest corner of the box from the turning axis, seen from above.
  const float x = glm::max(-box.low.x, box.high.x);
  const float z = glm::max(-box.low.z, box.high.z);
  const float reach = glm::length(glm::vec2(x, z));
  // A species' body is above 0 in every direction, so both are too.
  model->scale = glm::min(fitRadius / reach, fitHeight / box.high.y);
}

void Turntable::on_tick() {
  // At 30 degrees per second, a tick of 0.5 seconds gives 15 degrees, about 0.26 radians.
  const float turn = glm::radians(degreesPerSecond) * static_cast<float>(runtime().delta_time());
  SceneObject& turned = object();
  // Multiplying on the right turns the object about its own Y axis, even when it is tilted.
  turned.set_local_rotation(turned.local_rotation() * glm::angleAxis(turn, glm::vec3(0, 1, 0)));
}

}  // namespace trackpaws
