/*
 * Builds the shown camera's matrices and picks that camera. `on_created` repairs the lens values,
 * and `on_tick` turns the distance moved since the last tick into an eased widening, which
 * `projection_matrix` picks up through `field_of_view`.
 */
#include "platform/view/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {
constexpr float kMostSpeed = 60.0f;  // metres a second; a faster move is a cut
constexpr double kEasing = 0.5;      // seconds, the widening's time constant
}  // namespace

glm::mat4 Camera::view_matrix() const {
  // Built from position and rotation alone, so the object's scale does not distort the view.
  const glm::mat4 placed =
      glm::translate(glm::mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(placed);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
  return glm::perspective(glm::radians(field_of_view()), aspect > 0.0f ? aspect : 1.0f, nearClip,
                          farClip);
}

void Camera::on_created() {
  const Camera defaults;
  const std::string where = "Camera on \"" + object().path() + "\": ";
  // Written as a negated range so that NaN, which fails both comparisons, is replaced too.
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
    runtime().log().write(where + "fieldOfView " + number_text(fieldOfView) +
                          " is not between 0 and 180 degrees; using " +
                          number_text(defaults.fieldOfView));
    fieldOfView = defaults.fieldOfView;
  }
  if (!(nearClip > 0.0f && farClip > nearClip && std::isfinite(farClip))) {
    runtime().log().write(where + "clip planes " + number_text(nearClip) + " to " +
                          number_text(farClip) + " need 0 < nearClip < farClip; using " +
                          number_text(defaults.nearClip) + " to " + number_text(defaults.farClip));
    nearClip = defaults.nearClip;
    farClip = defaults.farClip;
  }
}

void Camera::on_tick() {
  const glm::vec3 at = object().position();
  const double dt = runtime().delta_time();
  // A first tick has no earlier position and a zero step would divide by zero, so these only note
  // where the camera stands and leave the widening as it is.
  if (widenPerSpeed == 0.0f || dt <= 0.0 || !ticked_) {
    was_ = at;
    ticked_ = true;
    return;
  }
  const float speed = glm::distance(at, was_) / static_cast<float>(dt);
  // Stored before the cut test, so the tick after a cut measures from the new place.
  was_ = at;
  // A cut to another place is no speed.
  if (speed > kMostSpeed) return;
  const float wanted = std::min(speed * widenPerSpeed, widenMost);
  // The exponential makes the easing independent of frame rate: over 0.5 seconds about 63 percent
  // of the gap to a steady `wanted` closes, however many ticks that takes.
  widening_ += (wanted - widening_) * static_cast<float>(1.0 - std::exp(-dt / kEasing));
}

Camera* active_camera(Runtime& runtime) {
  Camera* shown = nullptr;
  for (Camera* camera : runtime.scenes().find_components<Camera>()) {
    if (!camera->is_active_and_enabled()) continue;
    if (!shown || camera->depth >= shown->depth) shown = camera;
  }
  return shown;
}

}  // namespace trackpaws
