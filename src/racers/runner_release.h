#pragma once

// RunnerRelease: the opponents held in the box and set off at the start.

#include "platform/paths/path_mover.h"
#include "race/game_manager.h"

namespace trackpaws {

class DogController;

// What every runner's path mover carries in a race: it holds the opponents in the box and sets
// them all off, at a pace taken from the player's top speed, on the first frame of the race.
class RunnerRelease : public PathMoverExtension {
 public:
  gameManager* Manager = nullptr;
  DogController* playerController = nullptr;
  bool isStart = false;

  bool on_start(PathMover& mover) override;
  bool on_tick(PathMover& mover) override;
};

}  // namespace trackpaws
