/*
 * Walks a runner to its way point, then keeps it animated and sounding there. Each tick either
 * takes one step towards the target or, once near enough, hands over to a routine that starts the
 * attack loop and picks the race or the menu sound loop. Each sound loop is a pair of methods that
 * start each other, with the stop condition checked between rounds. Deactivating the object resets
 * the arrival, so the walk is taken up again afterwards.
 */
#include "racers/move_to_point.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/paths/facing.h"
#include "race/game_manager.h"
#include "racers/dog_controller.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
constexpr float kWalkSpeed = 8.5f;  // world units per second of scaled time
constexpr float kTurnFactor = 2.5f;
constexpr float kAttackSpeed = 0.75f;
constexpr double kSoundDelay = 1.0;
constexpr double kSoundGap = 0.5;
}  // namespace

// Index and Rotaionspeed are overwritten here, so values given to them before the start have no
// effect.
void moveToPoint::on_start() {
  ThisTransform = &object();
  Index = 0;
  Rotaionspeed = kTurnFactor;
  animations = get_component<ClipPlayer>();
  aSource = get_component<SoundSource>();
  if (gameManager* found = find_game_manager(runtime())) Manager = found;
  isReached = false;
}

void moveToPoint::on_tick() {
  SceneObject* point = target();
  if (isReached) {
    // Arrived: nothing to do each frame until it is activated again.
    stop_ticking();
    return;
  }
  if (!point) return;
  // The comparison is strict, so a Stop of 0 never counts as arrived. Stop also has to suit the
  // step length: at 60 frames a second a step is 8.5 / 60, about 0.14 units, and a much smaller
  // Stop can be stepped over.
  if (glm::distance(ThisTransform->position(), point->position()) < Stop) {
    arrive();
  } else {
    walk_towards(*point);
  }
}

// Both resets are needed: on_tick stops its own ticking after arrival, and a flag left set would
// make it stop again at once.
void moveToPoint::on_deactivated() {
  isReached = false;
  resume_ticking();
}

SceneObject* moveToPoint::target() {
  const bool listed = Index >= 0 && static_cast<std::size_t>(Index) < WayPoint.size();
  SceneObject* point = listed ? WayPoint[static_cast<std::size_t>(Index)] : nullptr;
  if (!point && !reported_no_target_) {
    runtime().log().write("moveToPoint on \"" + object().path() + "\" has no WayPoint at index " +
                          std::to_string(Index) + ": it stays where it is");
    reported_no_target_ = true;
  }
  return point;
}

void moveToPoint::arrive() {
  if (auto* control = get_component<DogController>()) control->set_enabled(true);
  start_routine(PlayAnimalAnimations());
  isReached = true;
}

void moveToPoint::walk_towards(const SceneObject& point) {
  const glm::vec3 direction = point.position() - ThisTransform->position();
  // Standing on the target (with Stop 0) gives no direction to turn to.
  if (glm::length(direction) > 0.0f) {
    // The factor is the share of the remaining turn made in one frame. The start value 2.5 is
    // capped to 1, so the runner faces its target at once; 0.25 would close a quarter of the turn
    // each frame.
    ThisTransform->set_rotation(
        slerp(ThisTransform->rotation(), rotation_facing(direction), std::min(Rotaionspeed, 1.0f)));
  }
  const float step = kWalkSpeed * static_cast<float>(runtime().delta_time());
  // The step follows the object's forward axis, not `direction`, so the turn has to come first.
  ThisTransform->set_position(ThisTransform->position() + ThisTransform->forward() * step);
  if (animations) animations->play("Walk");
}

Routine moveToPoint::PlayAnimalAnimations() {
  co_await wait_seconds(0);
  if (animations) animations->stop();
  // After a skipped intro the race is about to start: the runner just stands.
  const bool in_race_box = Manager && !Manager->isSkipped;
  // Without an unskipped race manager, only the main menu goes on to the attack loop. The loop
  // starts before the sound switch is read, so a muted game still shows it.
  if (!in_race_box && runtime().scenes().active_scene_name() != "MainMenu") co_return;
  play_attack_loop();
  if (!sound_on(runtime().preferences())) co_return;
  if (in_race_box) {
    playSounds();
  } else {
    playMenuSounds();
  }
}

void moveToPoint::play_attack_loop() {
  if (!animations) return;
  animations->play("Attack");
  animations->set_speed("Attack", kAttackSpeed);
  animations->set_wrap("Attack", WrapMode::Loop);
}

// gameStart is read only here, at the head of a round. A race that starts during the one-second
// wait is therefore still followed by one last sound.
void moveToPoint::playSounds() {
  if (Manager && !Manager->gameStart) start_routine(playAnimalSounds());
}

Routine moveToPoint::playAnimalSounds() {
  co_await wait_seconds(kSoundDelay);
  if (aSource) aSource->play();
  co_await wait_seconds(kSoundGap);
  playSounds();
}

void moveToPoint::playMenuSounds() {
  if (!loading_screen_shows()) start_routine(playMenuAnimalSounds());
}

Routine moveToPoint::playMenuAnimalSounds() {
  co_await wait_seconds(kSoundDelay);
  if (aSource) aSource->play();
  co_await wait_seconds(kSoundGap);
  playMenuSounds();
}

bool moveToPoint::loading_screen_shows() const {
  const Scene* scene = runtime().scenes().current();
  return scene && scene->find("Loading");
}

}  // namespace trackpaws
