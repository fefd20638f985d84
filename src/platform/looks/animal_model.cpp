/*
 * Works out an animal's pose from sine waves instead of stored keyframes. For each clip with
 * weight, the clip's name picks a gait, the distance covered or the clip's time gives a phase in
 * radians, and the gait's function turns that phase into leg, body, head and tail values. The
 * poses are then scaled by weight and summed. Nothing is kept between calls, so the same inputs
 * give the same pose.
 */
#include "platform/looks/animal_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

enum class Stride { Idle, Walk, Run, Attack };

// When two fields name the same clip, the first match wins: run, then walk, then attack.
Stride stride_of(const AnimalModel& model, const std::string& clip) {
  if (clip == model.runClip) return Stride::Run;
  if (clip == model.walkClip) return Stride::Walk;
  if (clip == model.attackClip) return Stride::Attack;
  return Stride::Idle;
}

// How long one stride of each gait takes; a longer clip repeats its stride.
float stride_seconds(Stride stride) {
  switch (stride) {
    case Stride::Run:
      return 0.45f;
    case Stride::Walk:
      return 0.9f;
    case Stride::Attack:
      return 0.6f;
    case Stride::Idle:
      break;
  }
  return 2.5f;
}

// Galloping and walking animals move their legs in turn; a bounding species moves them in pairs.
AnimalPose run_pose(float p, bool bounds) {
  AnimalPose pose;
  if (bounds) {
    // Both forelegs share one phase and both hind legs run half a stride behind. The body rises
    // only while sin(p) is positive, so it stays down for the second half of the stride.
    pose.legs = {0.7f * std::sin(p), 0.7f * std::sin(p), 0.9f * std::sin(p + kPi),
                 0.9f * std::sin(p + kPi)};
    pose.body_lift = 0.12f * std::max(0.0f, std::sin(p));
    pose.body_pitch = 0.25f * std::sin(p);
  } else {
    // Each right leg trails its left one by 0.5 radians, about 8% of a stride.
    pose.legs = {0.8f * std::sin(p), 0.8f * std::sin(p - 0.5f), 0.7f * std::sin(p + kPi),
                 0.7f * std::sin(p + kPi - 0.5f)};
    pose.body_lift = 0.03f * (1.0f + std::cos(2.0f * p));
    pose.body_pitch = 0.12f * std::cos(p);
  }
  pose.head_pitch = -0.12f * std::cos(p);
  pose.tail_lift = 0.35f;
  pose.tail_swing = 0.15f * std::sin(p);
  return pose;
}

AnimalPose walk_pose(float p) {
  AnimalPose pose;
  // The offsets are quarter strides, so the legs reach forward one at a time: front left at p = 0,
  // then hind left, front right and hind right.
  pose.legs = {0.4f * std::sin(p + kPi / 2), 0.4f * std::sin(p + 3 * kPi / 2), 0.4f * std::sin(p),
               0.4f * std::sin(p + kPi)};
  pose.body_lift = 0.02f * std::cos(2.0f * p);
  pose.head_pitch = 0.08f * std::sin(2.0f * p);
  pose.tail_swing = 0.3f * std::sin(p);
  return pose;
}

// Eager in the starting box: the front rises, the forelegs paw, the tail lashes.
AnimalPose attack_pose(float p) {
  AnimalPose pose;
  // The forelegs swing between 0.1 and 1.1, so they stay forward of the hip while the hind legs
  // hold still.
  pose.legs = {0.6f + 0.5f * std::sin(p), 0.6f + 0.5f * std::sin(p + kPi), -0.2f, -0.2f};
  pose.body_pitch = 0.25f + 0.1f * std::sin(p);
  pose.head_pitch = 0.2f + 0.2f * std::sin(2.0f * p);
  pose.tail_lift = 0.5f;
  pose.tail_swing = 0.6f * std::sin(2.0f * p);
  return pose;
}

AnimalPose idle_pose(float p) {
  AnimalPose pose;
  pose.body_lift = 0.01f * std::sin(p);
  pose.head_pitch = 0.05f * std::sin(p);
  // The head turns at half the pace of the breath. It is back at zero after each whole stride, so
  // a repeating clip with an odd number of strides doesn't make it jump.
  pose.head_turn = 0.25f * std::sin(0.5f * p);
  pose.tail_swing = 0.3f * std::sin(p);
  return pose;
}

// How far one stride carries the animal: a gallop covers about three leg lengths, a walk one.
float stride_metres(const AnimalModel& model, Stride stride) {
  // Without a species 0.7 stands in for the leg length: at scale 1 a running stride is then 2.1
  // and a walking one 0.84.
  const float legs = model.species ? model.species->legLength + model.species->body.y : 0.7f;
  return model.scale * legs * (stride == Stride::Run ? 3.0f : 1.2f);
}

// The stride's phase: from the distance covered while a PathMover carries the animal, so the
// feet keep pace with the ground; otherwise from the clip's own time.
float stride_phase(const AnimationClip& clip, float normalized_time, const AnimalModel& model,
                   Stride stride) {
  const PathMover* mover = model.get_component<PathMover>();
  const bool travels = stride == Stride::Run || stride == Stride::Walk;
  // The division below needs a scale above 0, which on_created sees to at the start.
  if (travels && mover && mover->is_playing()) {
    return 2.0f * kPi *
           static_cast<float>(mover->movement()->distance / stride_metres(model, stride));
  }
  // Rounded to whole strides so the pose at the clip's end meets its start: a 2 second run clip
  // gives 2 / 0.45 = 4.4, so 4 strides. A very short clip still gets one.
  const float strides = std::max(1.0f, std::round(clip.length / stride_seconds(stride)));
  return 2.0f * kPi * strides * normalized_time;
}

AnimalPose clip_pose(const AnimationClip& clip, float normalized_time, const AnimalModel& model) {
  const Stride stride = stride_of(model, clip.name);
  const float p = stride_phase(clip, normalized_time, model, stride);
  const bool bounds = model.species && model.species->gait == Gait::Bound;
  switch (stride) {
    case Stride::Run:
      return run_pose(p, bounds);
    case Stride::Walk:
      // A bounding species has no walk of its own; it hops at half the size of its run.
      return bounds ? run_pose(p, true) * 0.5f : walk_pose(p);
    case Stride::Attack:
      return attack_pose(p);
    case Stride::Idle:
      break;
  }
  return idle_pose(p);
}
}  // namespace

// A field added to AnimalPose belongs here and in operator*. Left out here, it is lost from every
// blend; left out only there, it ignores the clip's weight.
AnimalPose& AnimalPose::operator+=(const AnimalPose& other) {
  for (std::size_t i = 0; i < legs.size(); ++i)
    legs[i] += other.legs[i];
  body_lift += other.body_lift;
  body_pitch += other.body_pitch;
  head_pitch += other.head_pitch;
  head_turn += other.head_turn;
  tail_lift += other.tail_lift;
  tail_swing += other.tail_swing;
  return *this;
}

AnimalPose AnimalPose::operator*(float weight) const {
  AnimalPose scaled;
  scaled += *this;
  for (float& leg : scaled.legs)
    leg *= weight;
  scaled.body_lift *= weight;
  scaled.body_pitch *= weight;
  scaled.head_pitch *= weight;
  scaled.head_turn *= weight;
  scaled.tail_lift *= weight;
  scaled.tail_swing *= weight;
  return scaled;
}

AnimalPose AnimalModel::pose() const {
  AnimalPose pose;
  const ClipPlayer* player = get_component<ClipPlayer>();
  if (!player || !player->is_active_and_enabled()) return pose;
  for (const AnimationClip& clip : player->clips()) {
    // Weights are used as they come, not brought to a sum of 1. A foreleg at 0.8 with weight 0.25
    // and at 0.4 with weight 0.75 ends at 0.2 + 0.3 = 0.5; a smaller sum leans towards standing
    // still.
    const float weight = player->clip_weight(clip.name);
    if (weight > 0.0f) pose += clip_pose(clip, player->clip_time(clip.name), *this) * weight;
  }
  return pose;
}

float AnimalModel::height() const {
  if (!species) return 0.0f;
  const AnimalSpecies& s = *species;
  return scale * (s.legLength + s.body.y * 0.8f + s.neckLength * 0.8f + s.head * 1.3f);
}

void AnimalModel::on_created() {
  const std::string where = "AnimalModel on \"" + object().path() + "\": ";
  if (!species) runtime().log().write(where + "no species; nothing is drawn");
  // NaN fails the comparison and infinity fails isfinite, so both are replaced along with zero and
  // negative scales.
  if (scale > 0.0f && std::isfinite(scale)) return;
  runtime().log().write(where + "scale " + number_text(scale) +
                        " is not a number above 0; using 1");
  scale = 1.0f;
}

}  // namespace trackpaws
