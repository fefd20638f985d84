/*
 * Each tick places the object behind and above the tagged target, then turns it to look there from
 * where it actually ends up, so a lagging camera still aims true. Both the target lookup and the
 * easing share are cached between ticks.
 */
#include "platform/paths/follow_camera.h"

#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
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
  const SceneObject* target = this->target();
  if (!target) return;
  const glm::vec3 aim = target->position();
  const glm::vec3 wanted = aim - target->forward() * distance + glm::vec3(0.0f, height, 0.0f);
  glm::vec3 at = wanted;
  if (smoothing > 0.0f) at = glm::mix(object().position(), wanted, share_of_gap());
  const glm::vec3 look = aim - at;
  // With distance and height both 0 the camera can land on its target; rotation_facing needs a
  // non-zero direction, so the old rotation stays.
  if (glm::dot(look, look) > 1e-12f) {
    object().set_pose(at, rotation_facing(look));
  } else {
    object().set_position(at);
  }
}

const SceneObject* FollowCamera::target() {
  const SceneManager& scenes = runtime().scenes();
  const SceneManager::Layout layout = scenes.layout();
  // A failed search is kept too, so null is returned until the layout changes.
  if (!(layout == target_layout_)) {
    target_ = scenes.find_with_tag("Player");
    target_layout_ = layout;
  }
  return target_;
}

float FollowCamera::share_of_gap() {
  const double dt = runtime().delta_time();
  if (!same_bits(dt, share_dt_) || !same_bits(smoothing, share_smoothing_)) {
    // Callers ensure smoothing is above 0. With dt 0.02 and smoothing 0.5 the share is 1 -
    // e^-0.04, about 0.039.
    share_ = static_cast<float>(1.0 - std::exp(-dt / smoothing));
    share_dt_ = dt;
    share_smoothing_ = smoothing;
  }
  return share_;
}

}  // namespace trackpaws
