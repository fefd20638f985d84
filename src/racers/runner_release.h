#pragma once

// RunnerRelease: the opponents held in the box and set off at the start.

#include "platform/paths/path_mover.h"
#include "race/game_manager.h"

namespace trackpaws {

class DogController;

// What every runner's path mover carries in a race: it holds the opponents in the box and sets
// them all off, at a pace taken from the player's top speed, on the first frame of the race.
// Until the race starts it rests, and the start flag wakes it.
class RunnerRelease : public PathMoverExtension, public StartListener {
 public:
  gameManager* Manager = nullptr;
  DogController* playerController = nullptr;
  bool isStart = false;

  bool on_start(PathMover& mover) override;
  bool on_tick(PathMover& mover) override;
  void on_race_started() override;

 private:
  PathMover* mover_ = nullptr;  // the mover that carries it, which outlives it
};

}  // namespace trackpaws
