#pragma once

// RapidInputDemo: the tap-driven rider on a cycle.

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class PathMover;
class SceneObject;
class SoundClip;
class SoundSource;
class StateAnimator;
class UiImage;
class WorldText;

// A rider on a cycle that follows its path while the player keeps tapping: every key press,
// controller button (0 to 3) or frame with a finger on the screen adds `addSpeed` up to
// `topSpeed`, and "SlowDown" eases the speed back to 0 after `delay`. `Bluetooth` shows blue
// with a game controller connected, red without, green in a frame with input.
class RapidInputDemo : public Component {
 public:
  WorldText* speedDisplay = nullptr;  // kept for the scenes; never written
  WorldText* timeDisplay = nullptr;   // kept for the scenes; never written
  float topSpeed = 15.0f;
  float addSpeed = 2.0f;
  float delay = 0.05f;
  float slowTime = 0.5f;
  float minPitch = 0.0f;
  float maxPitch = 2.0f;

 private:
  PathMover* move = nullptr;
  float currentSpeed = 0.0f;
  StateAnimator* Player = nullptr;  // only looked up when "Race" is 1

 public:
  SceneObject* myCycle = nullptr;
  SoundClip* CycleSound = nullptr;
  UiImage* Bluetooth = nullptr;
  bool conn = false;

  Routine SlowDown();

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  bool input_present() const;
  void accept_input();
  void play_cycle();
  void show_rider_state();
  void tint(const Color& color);
  bool race_states_on() const;

  SoundSource* sound_ = nullptr;
};

}  // namespace trackpaws
