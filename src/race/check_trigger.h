#pragma once

// checkTrigger and FinishTrigger: the lap and finish counters.

#include <cstdint>

#include "platform/core/component.h"

namespace trackpaws {

class SceneObject;
class gameManager;

// Grows whenever a lap counter is switched on or off: a field of counters gathered earlier
// knows when to look again at which of them count.
struct CounterSwitches {
  std::uint64_t version = 0;
};

// On every runner: counts its passes through the checkpoint volumes, opens the finish line when
// its count reaches the race's target, and reports the player's passes as laps.
class checkTrigger : public Component {
 public:
  SceneObject* FinishPoint = nullptr;
  gameManager* gameController = nullptr;
  int Counter = 0;

  checkTrigger();
  void on_trigger_entered(Component& other) override;

 protected:
  void on_activated() override;
  void on_deactivated() override;
};

// On the finish line: counts every crossing once it is open, decides the player's finish and
// reports the running count as the position.
class FinishTrigger : public Component {
 public:
  int positionCounter = 0;
  int Counter = 0;
  gameManager* Manager = nullptr;
  bool playerReached = false;

  void on_trigger_entered(Component& other) override;

 protected:
  void on_start() override;
};

}  // namespace trackpaws
