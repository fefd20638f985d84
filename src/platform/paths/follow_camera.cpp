/*
 * Each tick finds the player, measures its step since the last tick, eases an unshaken position
 * towards the wanted spot, then turns the camera to the aim point and lays the shake on top. The
 * unshaken and the placed position are kept apart, so the shake never feeds back into the
 * smoothing. The placed one is read back from the object after each write, because the next tick
 * compares it with the object's position to notice a move made elsewhere.
 */
#include "platform/paths/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
#include "platform/paths/facing.h"

namespace trackpaws {

namespace {
constexpr float kMostStep = 5.0f;  // metres in a frame; a longer step puts the player elsewhere
}  // namespace

void FollowCamera::on_start() {
  if (smoothing >= 0.0f) return;
  std::ostringstream line;
  line << "FollowCamera on \"" << object().path() << "\": smoothing " << smoothing
       << " is below 0; it follows rigidly";
  runtime().log().write(line.str());
}

void FollowCamera::on_tick() {
  const SceneObject* target = this->target();
  if (!target) {
    following_ = false;
    return;
  }
  const glm::vec3 aim = target->position() + glm::vec3(0.0f, aimHeight, 0.0f);
  // A camera someone else moved, or one just starting to follow, goes on from where it is.
  if (!following_ || object().position() != placed_) {
    settled_ = object().position();
    // Makes this frame's step 0, so a newly followed player shows no false burst of speed.
    target_was_ = target->position();
  }
  const double dt = runtime().delta_time();
  const float step = glm::distance(target->position(), target_was_);
  const float speed = dt > 0.0 ? step / static_cast<float>(dt) : 0.0f;
  target_was_ = target->position();
  // A player put somewhere else, as at a restart, has not run there.
  if (step < kMostStep) run_ += step;
  following_ = true;
  if (!stayInPlace) {
    const glm::vec2 behind_above = placing();
    const glm::vec3 wanted = target->position() - target->forward() * behind_above.x +
                             target->right() * side + glm::vec3(0.0f, behind_above.y, 0.0f);
    // Zero or negative smoothing takes the rigid branch, so share_of_gap never divides by 0.
    settled_ = smoothing > 0.0f ? glm::mix(settled_, wanted, share_of_gap()) : wanted;
  }
  glm::vec3 at = settled_;
  const glm::vec3 look = aim - at;
  // With the camera on the aim point there is no direction to face, and rotation_facing must not
  // get a zero vector, so the old rotation stays.
  if (glm::dot(look, look) <= 1e-12f) {
    object().set_position(at);
    placed_ = object().position();
    return;
  }
  const glm::quat facing = rotation_facing(look);
  const glm::vec2 shaken = shake_offset(speed);
  // The facing was worked out before the shake, so the shake shifts the view without turning it.
  at += facing * glm::vec3(shaken.x, shaken.y, 0.0f);
  object().set_pose(at, facing);
  placed_ = object().position();
}

glm::vec2 FollowCamera::placing() const {
  const glm::vec2 chase(distance, height);
  if (settleTo <= 0.0f || run_ >= settleTo) return chase;
  const glm::vec2 start(startDistance, startHeight);
  if (run_ <= settleFrom) return start;
  // The returns above leave run_ strictly between the two, so the divisor is above 0. From 10 to
  // 20 with 12.5 run, along is 0.25 and the eased share 0.156.
  const float along = (run_ - settleFrom) / (settleTo - settleFrom);
  return glm::mix(start, chase, along * along * (3.0f - 2.0f * along));
}

glm::vec2 FollowCamera::shake_offset(float speed) const {
  if (shake <= 0.0f || speed <= shakeFrom) return glm::vec2(0.0f);
  // When shakeFull is not above shakeFrom, full strength applies at once instead of a division by
  // 0 or less.
  const float strength =
      shakeFull > shakeFrom ? std::min((speed - shakeFrom) / (shakeFull - shakeFrom), 1.0f) : 1.0f;
  // Sines of unrelated rates, so the shake never settles into a visible rhythm; together never
  // further than 1.
  const auto t = static_cast<float>(runtime().time());
  const glm::vec2 wobble(0.4f * std::sin(t * 23.0f) + 0.3f * std::sin(t * 37.0f),
                         0.35f * std::sin(t * 29.0f) + 0.35f * std::sin(t * 43.0f));
  return wobble * shake * strength;
}

const SceneObject* FollowCamera::target() {
  const SceneManager& scenes = runtime().scenes();
  const SceneManager::Layout layout = scenes.layout();
  if (!(layout == target_layout_)) {
    // A search that finds nobody is remembered too, until the layout changes.
    target_ = scenes.find_with_tag("Player");
    target_layout_ = layout;
  }
  return target_;
}

float FollowCamera::share_of_gap() {
  const double dt = runtime().delta_time();
  if (!same_bits(dt, share_dt_) || !same_bits(smoothing, share_smoothing_)) {
    // The share depends on the frame time: 0.02 s at a smoothing of 0.2 closes about 0.095 of the
    // gap.
    share_ = static_cast<float>(1.0 - std::exp(-dt / smoothing));
    share_dt_ = dt;
    share_smoothing_ = smoothing;
  }
  return share_;
}

}  // namespace trackpaws
