/*
 * Counts runners through checkpoints and over the finish line, and tells the gameManager the
 * result. A checkTrigger opens the finish object once its count reaches TargetLaps; the
 * FinishTrigger then numbers the crossings until the player has crossed.
 */
#include "race/check_trigger.h"

#include "platform/core/runtime.h"
#include "platform/ui/scene_helpers.h"
#include "race/game_manager.h"

namespace trackpaws {

namespace {
constexpr const char* kCheckpointTag = "CheckTrigger";
}  // namespace

// Only the checkpoint volumes count, so the physics step need not test runner against runner.
checkTrigger::checkTrigger() {
  hear_triggers_only_from(kCheckpointTag);
}

void checkTrigger::on_activated() {
  // Moves on at activation and deactivation alike, so a cached list of counters compares versions
  // and not the switches themselves.
  ++runtime().state<CounterSwitches>().version;
  if (gameManager* found = find_game_manager(runtime())) gameController = found;
  set_active(FinishPoint, false);  // every runner closes the line, so it starts closed
}

void checkTrigger::on_deactivated() {
  ++runtime().state<CounterSwitches>().version;
}

void checkTrigger::on_trigger_entered(Component& other) {
  if (other.object().tag() != kCheckpointTag) return;
  ++Counter;
  if (!gameController) return;
  // Tested for equality, so the line is opened once, on the pass that reaches the target, and not
  // again on later ones.
  if (Counter == gameController->TargetLaps) set_active(FinishPoint, true);
  if (object().tag() == "Player") gameController->LapCount(Counter);
}

void FinishTrigger::on_start() {
  playerReached = false;
  if (gameManager* found = find_game_manager(runtime())) Manager = found;
}

void FinishTrigger::on_trigger_entered(Component& other) {
  if (playerReached || !Manager) return;
  ++positionCounter;
  ++Counter;
  if (other.object().tag() == "Player") {
    playerReached = true;
    // The crossing is already counted, so 1 means nobody crossed before the player; one runner
    // ahead makes it 2 and the race is lost.
    if (Counter == 1) {
      Manager->LevelCompleted();
    } else {
      Manager->LevelFailed();
    }
  } else if (Counter == Manager->opponentCounter) {
    Manager->LevelFailed();
  }
  Manager->playerPosition(positionCounter);
}

}  // namespace trackpaws
