#pragma once

// moveToPoint: runners walking into the starting box.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class ClipPlayer;
class SceneObject;
class SoundSource;
class gameManager;

// Walks a runner to its place (the starting box, or a spot in the main menu), then keeps it busy
// there with a looping "Attack" and its sound every 1.5 s until the race starts or the menu's
// loading screen shows. The player's runner gets its DogController on arrival.
class moveToPoint : public Component {
 public:
  std::vector<SceneObject*> WayPoint;  // only the entry at Index is a target
  int Index = 0;
  float Stop = 0.0f;  // arrived once nearer than this
  float Rotaionspeed = 2.5f;
  bool isReached = false;
  gameManager* Manager = nullptr;  // none in the main menu
  SoundSource* aSource = nullptr;

  // The race-box sound loop, while the race has not started.
  void playSounds();
  // The menu sound loop, while no loading screen shows.
  void playMenuSounds();

 protected:
  void on_start() override;
  void on_tick() override;
  void on_deactivated() override;

 private:
  friend void install_racers(Runtime& runtime);

  Routine PlayAnimalAnimations();
  Routine playAnimalSounds();
  Routine playMenuAnimalSounds();
  SceneObject* target();
  void arrive();
  void walk_towards(const SceneObject& point);
  void play_attack_loop();
  bool loading_screen_shows() const;

  SceneObject* ThisTransform = nullptr;
  ClipPlayer* animations = nullptr;
  bool reported_no_target_ = false;
};

}  // namespace trackpaws
