#pragma once

// DogController: the player's tap-driven runner.

#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/routine.h"

namespace trackpaws {

class ClipPlayer;
class PathMover;
class SceneObject;
class SoundSource;
class gameManager;

// The player's runner: every frame with a tap on the right half of the screen (or Up Arrow)
// sets its path speed to the base speed plus `addSpeed`, capped at `topSpeed`; between taps
// "SlowDown" eases the base speed towards half the top speed and maps it onto the runner's sound.
class DogController : public Component {
 public:
  float topSpeed = 15.0f;  // the opponents' pace is taken from it too
  float addSpeed = 2.0f;
  float delay = 0.05f;  // kept for the scenes; the slow-down starts after a 0 s wait
  float slowTime = 0.5f;
  float minPitch = 0.0f;
  float maxPitch = 2.0f;
  SceneObject* Player = nullptr;
  ClipPlayer* animations = nullptr;
  gameManager* Manager = nullptr;
  bool switchCamera = false;
  TouchRecord touch;

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  friend void install_racers(Runtime& runtime);

  Routine SlowDown();
  bool input_present();
  void accept_input();

  PathMover* move = nullptr;
  float currentSpeed = 0.0f;
  SoundSource* sound_ = nullptr;
};

}  // namespace trackpaws
