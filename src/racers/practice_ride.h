#pragma once

// RiderSwitches and PracticeRideEnd: the practice ride's switches and its end.

#include "platform/core/component.h"

namespace trackpaws {

class PathMover;
class SceneObject;
class UiToggle;

// The two rider switches a player sets on a panel: "Race" (the rider's running and idle states)
// and "Cycling" (the cycle's clip and sound). The toggles show the stored values when the panel
// is made, and each change is written at once.
class RiderSwitches : public Component {
 public:
  UiToggle* RaceToggle = nullptr;
  UiToggle* CyclingToggle = nullptr;

  void RaceSwitch();
  void CyclingSwitch();

 protected:
  void on_created() override;
};

// Shows the end-of-ride panel once the practice ride has reached the end of its path.
class PracticeRideEnd : public Component {
 public:
  PathMover* Ride = nullptr;
  SceneObject* EndPanel = nullptr;

 protected:
  void on_tick() override;
};

}  // namespace trackpaws
