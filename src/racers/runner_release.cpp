/*
 * Holds a runner's path mover until the race begins, then releases it once. The start hook caches
 * the manager and sets the pace, and the tick hook polls gameStart until it can latch isStart.
 */
#include "racers/runner_release.h"

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/store/preferences.h"
#include "race/game_manager.h"
#include "racers/dog_controller.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
bool is_van(const PathMover& mover) {
  return mover.object().name() == "Van";
}
}  // namespace

bool RunnerRelease::on_start(PathMover& mover) {
  Runtime& rt = mover.runtime();
  // A failed lookup leaves a Manager that was already assigned in place.
  if (gameManager* found = find_game_manager(rt)) Manager = found;
  if (is_van(mover)) return true;  // the van keeps its own automatic start
  if (SceneObject* player = mover.object().scene().find_with_tag("Player"))
    playerController = player->get_component<DogController>();
  if (playerController) {
    const bool tiger = rt.preferences().get_string(keys::EquipedItem) == "WhiteTiger";
    // A topSpeed of 30 gives 22, or 20 with WhiteTiger equipped.
    mover.speed = playerController->topSpeed - (tiger ? 10.0f : 8.0f);
  }
  isStart = false;
  return false;
}

bool RunnerRelease::on_tick(PathMover& mover) {
  if (isStart) return false;  // released: nothing more to do in this race
  if (!Manager || !Manager->gameStart) return true;
  SceneObject& runner = mover.object();
  // The player's mover is not started here, yet it is still latched and can still get its Run
  // clip.
  if (runner.tag() != "Player") mover.start();
  isStart = true;
  if (mover.startOnAwake && !is_van(mover)) {
    if (auto* clips = runner.get_component<ClipPlayer>()) {
      clips->cross_fade("Run");
      clips->set_wrap("Run", WrapMode::Loop);
    }
  }
  return false;
}

}  // namespace trackpaws
