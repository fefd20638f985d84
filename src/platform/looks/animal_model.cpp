#include "platform/looks/animal_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTurn = 2.0f * kPi;

enum class Clip { Idle, Walk, Run, Attack };

Clip clip_kind(const AnimalModel& model, const std::string& clip) {
  if (clip == model.runClip) return Clip::Run;
  if (clip == model.walkClip) return Clip::Walk;
  if (clip == model.attackClip) return Clip::Attack;
  return Clip::Idle;
}

// How long one cycle of each clip takes when no mover sets the pace; a longer clip repeats it.
float cycle_seconds(Clip clip) {
  switch (clip) {
    case Clip::Run:
      return 0.45f;
    case Clip::Walk:
      return 0.9f;
    case Clip::Attack:
      return 0.6f;
    case Clip::Idle:
      break;
  }
  return 2.5f;
}

// A leg's reach from hip to ground, which sets the gaits' strides.
float reach_of(const AnimalSpecies& s) {
  return s.legLength + s.body.y * 0.15f;
}

// Each gait's footfall, in reaches and fractions of a stride. `duty` is the share of the stride a
// paw stands on the ground; `touchdown` when each one lands, in AnimalPose's leg order; a paw
// stands between `step` reaches ahead of the hip and as far behind it.
struct GaitShape {
  float duty;
  std::array<float, 4> touchdown;
  float lift;                    // a swinging paw's height
  float reach_fore, reach_back;  // how far a swinging paw reaches beyond its stance
  float top_rate;                // strides a second at most: faster, the strides lengthen
};
constexpr float kStep = 0.3f;
constexpr float kCrouch = 0.1f;  // the body lowers this far in a stride, so the legs reach
constexpr std::array<GaitShape, 5> kGaits{
    {{0.62f, {0.25f, 0.75f, 0.0f, 0.5f}, 0.15f, 0.05f, 0.05f, 2.0f},  // walk: one paw at a time
     {0.45f, {0.0f, 0.5f, 0.5f, 0.0f}, 0.25f, 0.15f, 0.1f, 3.0f},     // trot: diagonal pairs
     {0.3f, {0.53f, 0.45f, 0.0f, 0.08f}, 0.35f, 0.45f, 0.3f, 3.5f},   // gallop: all four in turn
     {0.3f, {0.5f, 0.5f, 0.0f, 0.0f}, 0.35f, 0.4f, 0.35f, 3.5f},      // bound: pairs, fore and hind
     {0.25f, {0.35f, 0.35f, 0.0f, 0.0f}, 0.3f, 0.3f, 0.45f, 3.0f}}};  // hop: hinds together

const GaitShape& shape_of(GaitKind gait) {
  return kGaits[static_cast<std::size_t>(gait)];
}

// The gaits a species has, from slowest, with the speed in reaches a second above which each
// takes over from the one before.
struct GaitStep {
  GaitKind gait;
  float from;
};
std::vector<GaitStep> gaits_of(Gait gait) {
  switch (gait) {
    case Gait::Gallop:
      return {{GaitKind::Walk, 0.0f}, {GaitKind::Trot, 2.5f}, {GaitKind::Gallop, 6.0f}};
    case Gait::Bound:
      return {{GaitKind::Walk, 0.0f}, {GaitKind::Bound, 3.5f}};
    case Gait::Hop:
      break;
  }
  return {{GaitKind::Hop, 0.0f}};
}

// The gaits' weights at `pace` reaches a second: each change of gait blends over a band of
// 1.5 reaches a second round its speed.
std::array<float, 5> gait_weights(Gait family, float pace) {
  std::array<float, 5> weights{};
  const std::vector<GaitStep> steps = gaits_of(family);
  float left = 1.0f;
  for (std::size_t i = steps.size(); i-- > 0;) {
    const float share =
        i == 0 ? left : left * std::clamp((pace - steps[i].from) / 1.5f + 0.5f, 0.0f, 1.0f);
    weights[static_cast<std::size_t>(steps[i].gait)] += share;
    left -= share;
  }
  return weights;
}

// One stride's length, in metres before the scale, at `speed` (the same units) in `gait`.
float stride_length(const GaitShape& shape, float reach, float speed) {
  return std::max(2.0f * kStep * reach / shape.duty, speed / shape.top_rate);
}

// A paw's move from its rest place at `u` of its stride (0: touching down): in stance it goes
// back under the body exactly as fast as the body goes forward, so it stays put on the ground;
// in the air it lifts and swings forward again, reaching beyond its next footfall.
glm::vec2 paw_at(const GaitShape& shape, float u, float length, float reach) {
  const float step = kStep * reach;
  const float duty = std::min(shape.duty, 2.0f * step / length);  // a long stride lands briefly
  if (u < duty) return {step - u * length, 0.0f};
  const float s = (u - duty) / (1.0f - duty);
  const float ease = s * s * (3.0f - 2.0f * s);
  const float arc = std::sin(kPi * s);
  const float forward = -step + 2.0f * step * ease +
                        reach * arc * (shape.reach_fore * s - shape.reach_back * (1.0f - s));
  return {forward, reach * shape.lift * arc};
}

// A gait at `phase` strides, with strides `length` long: the paws as their footfall sets them, the
// body's rise and pitch, and the head, tail and ears following the body through a little later.
AnimalPose gait_pose(GaitKind gait, double phase, float length, float reach) {
  const GaitShape& shape = shape_of(gait);
  AnimalPose pose;
  const float cycle = static_cast<float>(phase - std::floor(phase));
  for (std::size_t leg = 0; leg < 4; ++leg) {
    float u = cycle - shape.touchdown[leg];
    u -= std::floor(u);
    pose.feet[leg] = paw_at(shape, u, length, reach);
  }
  const float t = kTurn * cycle;
  switch (gait) {
    case GaitKind::Walk:
      pose.body_lift = reach * (0.01f * std::cos(2.0f * t) - 0.5f * kCrouch);
      pose.head_pitch = 0.06f * std::sin(2.0f * t - 0.6f);
      pose.tail_swing = 0.25f * std::sin(t - 0.8f);
      pose.ear_lift = 0.1f * std::sin(2.0f * t - 1.0f);
      break;
    case GaitKind::Trot:
      pose.body_lift = reach * (0.02f * std::cos(2.0f * t) - kCrouch);
      pose.head_pitch = 0.08f * std::sin(2.0f * t - 0.6f);
      pose.tail_lift = 0.2f;
      pose.tail_swing = 0.15f * std::sin(t - 0.8f);
      pose.ear_lift = 0.2f + 0.15f * std::sin(2.0f * t - 1.0f);
      pose.jaw = 0.1f;
      break;
    case GaitKind::Gallop:
      pose.body_lift = reach * (0.03f * std::cos(t - 0.8f) - kCrouch);
      pose.body_pitch = 0.05f * std::sin(t);
      pose.head_pitch = -0.15f * std::sin(t - 0.7f);
      pose.tail_lift = 0.3f + 0.15f * std::sin(t - 1.2f);
      pose.tail_swing = 0.08f * std::sin(t);
      pose.ear_lift = 0.45f + 0.2f * std::sin(t - 1.0f);
      pose.jaw = 0.25f + 0.08f * std::sin(2.0f * t);  // panting
      break;
    case GaitKind::Bound:
      pose.body_lift = reach * (0.04f * std::cos(t - 0.8f) - kCrouch);
      pose.body_pitch = 0.08f * std::sin(t);
      pose.head_pitch = -0.2f * std::sin(t - 0.7f);
      pose.tail_lift = 0.4f + 0.3f * std::sin(t - 1.2f);
      pose.ear_lift = 0.35f + 0.2f * std::sin(t - 1.0f);
      pose.jaw = 0.12f;
      break;
    case GaitKind::Hop:
      pose.body_lift = reach * (0.06f * std::cos(t - 0.8f) - kCrouch);
      pose.body_pitch = 0.1f * std::sin(t);
      pose.head_pitch = -0.1f * std::sin(t - 0.7f);
      pose.ear_lift = 0.25f + 0.35f * std::sin(t - 1.2f);  // long ears swing well behind
      break;
  }
  return pose;
}

// Eager in the starting box: the front rises, the forelegs paw, the tail lashes, a bark now and
// then.
AnimalPose attack_pose(float t, float reach) {
  AnimalPose pose;
  pose.feet[AnimalPose::FrontLeft] = reach * glm::vec2(0.15f, 0.2f * std::max(0.0f, std::sin(t)));
  pose.feet[AnimalPose::FrontRight] = reach * glm::vec2(0.15f, 0.2f * std::max(0.0f, -std::sin(t)));
  pose.body_pitch = 0.12f + 0.05f * std::sin(t);
  pose.head_pitch = 0.2f + 0.2f * std::sin(2.0f * t);
  pose.tail_lift = 0.5f;
  pose.tail_swing = 0.6f * std::sin(2.0f * t);
  pose.jaw = 0.5f * std::max(0.0f, std::sin(2.0f * t));
  return pose;
}

// Standing about: it breathes, flicks an ear, looks round, and yawns once in a while.
AnimalPose idle_pose(float t, float reach) {
  AnimalPose pose;
  pose.body_lift = 0.008f * reach * std::sin(t);
  pose.head_pitch = 0.05f * std::sin(t);
  pose.head_turn = 0.35f * std::sin(0.5f * t);
  pose.tail_swing = 0.3f * std::sin(t);
  pose.ear_lift = 0.3f * std::pow(std::max(0.0f, std::sin(3.0f * t)), 8.0f);  // a flick
  const float yawn = std::max(0.0f, std::sin(0.25f * t));
  pose.jaw = 0.6f * std::pow(yawn, 12.0f);
  pose.head_pitch += 0.3f * std::pow(yawn, 12.0f);
  return pose;
}

// A won race, by species: a dog jumps for joy, a big cat rears up roaring, a cat spins round, a
// rabbit leaps. `t` is seconds into it.
AnimalPose celebration_pose(Celebration kind, float t, float reach) {
  AnimalPose pose;
  const float beat = kTurn * t / 0.6f;
  switch (kind) {
    case Celebration::Jump: {
      const float air = std::max(0.0f, std::sin(beat));  // from its first leap
      pose.body_lift = 0.5f * reach * air;
      for (glm::vec2& paw : pose.feet)
        paw.y = 0.25f * reach * air;
      pose.head_pitch = 0.3f + 0.2f * air;
      pose.tail_lift = 0.8f;
      pose.tail_swing = 0.7f * std::sin(3.0f * beat);
      pose.ear_lift = 0.4f * std::cos(beat);
      pose.jaw = 0.4f * air;
      break;
    }
    case Celebration::Rear: {
      const float up = 0.5f - 0.5f * std::cos(std::min(beat, kPi));  // rises once, holds
      pose.body_pitch = 0.7f * up;
      pose.feet[AnimalPose::FrontLeft] = reach * up * glm::vec2(0.3f, 0.9f + 0.1f * std::sin(beat));
      pose.feet[AnimalPose::FrontRight] =
          reach * up * glm::vec2(0.3f, 0.9f - 0.1f * std::sin(beat));
      pose.head_pitch = 0.5f * up;
      pose.tail_lift = 0.3f;
      pose.tail_swing = 0.5f * std::sin(beat);
      pose.jaw = 0.7f * up;  // a roar
      break;
    }
    case Celebration::Spin:
      pose.body_turn = 0.5f * beat;
      pose.body_lift = 0.1f * reach * std::abs(std::sin(beat));
      pose.tail_lift = 1.0f;
      pose.tail_swing = 0.4f * std::sin(beat);
      pose.head_pitch = 0.25f;
      pose.jaw = 0.3f;
      break;
  }
  return pose;
}
}  // namespace

GaitKind gait_at(const AnimalSpecies& species, float scale, float speed) {
  const std::array<float, 5> weights =
      gait_weights(species.gait, speed / (scale * reach_of(species)));
  return static_cast<GaitKind>(std::max_element(weights.begin(), weights.end()) - weights.begin());
}

AnimalPose& AnimalPose::operator+=(const AnimalPose& other) {
  for (std::size_t i = 0; i < feet.size(); ++i)
    feet[i] += other.feet[i];
  body_lift += other.body_lift;
  body_pitch += other.body_pitch;
  body_turn += other.body_turn;
  head_pitch += other.head_pitch;
  head_turn += other.head_turn;
  tail_lift += other.tail_lift;
  tail_swing += other.tail_swing;
  ear_lift += other.ear_lift;
  jaw += other.jaw;
  return *this;
}

AnimalPose AnimalPose::operator*(float weight) const {
  AnimalPose scaled;
  scaled += *this;
  for (glm::vec2& paw : scaled.feet)
    paw *= weight;
  scaled.body_lift *= weight;
  scaled.body_pitch *= weight;
  scaled.body_turn *= weight;
  scaled.head_pitch *= weight;
  scaled.head_turn *= weight;
  scaled.tail_lift *= weight;
  scaled.tail_swing *= weight;
  scaled.ear_lift *= weight;
  scaled.jaw *= weight;
  return scaled;
}

AnimalPose AnimalModel::pose() const {
  AnimalPose pose;
  if (!species) return pose;
  const float reach = reach_of(*species);
  if (celebrating_since_)
    return celebration_pose(species->celebration,
                            static_cast<float>(runtime().time() - *celebrating_since_), reach);
  const ClipPlayer* player = get_component<ClipPlayer>();
  if (!player || !player->is_active_and_enabled()) return pose;
  for (const AnimationClip& clip : player->clips()) {
    const float weight = player->clip_weight(clip.name);
    if (weight > 0.0f) pose += clip_pose(clip, player->clip_time(clip.name), reach) * weight;
  }
  return pose;
}

AnimalPose AnimalModel::clip_pose(const AnimationClip& clip, float normalized_time,
                                  float reach) const {
  const Clip kind = clip_kind(*this, clip.name);
  const float cycles = std::max(1.0f, std::round(clip.length / cycle_seconds(kind)));
  const float clip_phase = cycles * normalized_time;
  const float t = kTurn * clip_phase;
  switch (kind) {
    case Clip::Walk:
    case Clip::Run: {
      if (travel_.moving) {
        AnimalPose pose;
        for (std::size_t g = 0; g < kGaits.size(); ++g) {
          if (travel_.weights[g] > 0.0f)
            pose += gait_pose(static_cast<GaitKind>(g), travel_.strides, travel_.length, reach) *
                    travel_.weights[g];
        }
        return pose;
      }
      const std::vector<GaitStep> gaits = gaits_of(species->gait);
      const GaitKind gait = kind == Clip::Run ? gaits.back().gait : gaits.front().gait;
      return gait_pose(gait, clip_phase, stride_length(shape_of(gait), reach, 0.0f), reach);
    }
    case Clip::Attack:
      return attack_pose(t, reach);
    case Clip::Idle:
      break;
  }
  return idle_pose(t, reach);
}

void AnimalModel::on_tick() {
  const bool celebrates = celebrateWhile && celebrateWhile->active_in_hierarchy();
  if (!celebrates) celebrating_since_.reset();
  if (celebrates && !celebrating_since_) celebrating_since_ = runtime().time();
  const PathMover* mover = get_component<PathMover>();
  if (!mover && !celebrateWhile) {
    stop_ticking();  // nothing carries it: the clips alone set its pace
    return;
  }
  const PathMovement* movement = mover ? mover->movement() : nullptr;
  if (!species || !movement || !mover->is_playing()) {
    travel_.moving = false;
    return;
  }
  const float reach = reach_of(*species);
  const float speed = movement->speed / scale;  // in the model's own metres
  travel_.weights = gait_weights(species->gait, speed / reach);
  travel_.length = 0.0f;
  for (std::size_t g = 0; g < kGaits.size(); ++g)
    travel_.length += travel_.weights[g] * stride_length(kGaits[g], reach, speed);
  // A restarted movement counts afresh; strides go on from where they were.
  const double covered = movement->distance - travel_.distance;
  if (travel_.moving && covered >= 0.0) travel_.strides += covered / scale / travel_.length;
  travel_.distance = movement->distance;
  travel_.moving = true;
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
