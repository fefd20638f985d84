#pragma once

// The scenery props: AnimationsController, playRandomSound, LimitRotation and Drawgismoz.

#include <vector>

#include "platform/core/component.h"
#include "platform/view/gizmos.h"

namespace trackpaws {

class ClipPlayer;
class SoundClip;
class SoundSource;

// A scenery animal that keeps queueing clips: a second after the start and every two seconds
// after that, the default clip of one of `animations` goes to the back of its own clip queue.
class AnimationsController : public Component {
 public:
  std::vector<ClipPlayer*> animations;
  ClipPlayer* anim = nullptr;
  int index = 0;

 protected:
  void on_start() override;

 private:
  friend void install_ride_and_props(Runtime& runtime);
  void PlayAnims();
};

// Plays one of its sounds once, when its object starts, if the sound switch is on.
class playRandomSound : public Component {
 public:
  std::vector<SoundClip*> SoundFX;
  SoundSource* aSource = nullptr;

 protected:
  void on_created() override;
  void on_start() override;
};

// Carries no behaviour: scenes keep it where the props were built with it.
class LimitRotation : public Component {};

// Marks its object's position in the debug view with a red sphere of radius 0.25.
class Drawgismoz : public GizmoComponent {
 public:
  void draw_gizmos(std::vector<GizmoSphere>& out) const override;
};

}  // namespace trackpaws
