#pragma once

// What a new player meets on the first run: development switches kept to the debug view, and
// the practice ride's coach that measures the tap rhythm.

#include <deque>
#include <string>

#include "platform/core/component.h"

namespace trackpaws {

class PathMover;
class SceneObject;
class UiText;

// Keeps its object, a development switch or indicator, out of what a player meets: it stays
// only in the debug view (--gizmos), or in a development scene that says it is one.
class DebugOnly : public Component {
 public:
  bool developmentScene = false;

 protected:
  void on_created() override;
};

// The practice ride's coach: counts the rider's taps (a finger coming down, Up Arrow, F12 or a
// controller button, as the rider's control counts them), shows the rate of the last seconds as
// the ride goes, and at the end of the ride the rate it kept against the race's `goal`. The end
// panel's buttons come `buttonsDelay` seconds later, so taps still coming land on nothing.
class RhythmCoach : public Component {
 public:
  PathMover* Ride = nullptr;
  UiText* RateText = nullptr;    // during the ride
  UiText* ResultText = nullptr;  // on the end panel
  SceneObject* EndButtons = nullptr;
  float goal = 5.0f;          // taps a second a race asks for
  float window = 2.0f;        // seconds the live rate looks back
  float buttonsDelay = 1.5f;  // seconds between the end of the ride and its buttons

  // The rate kept over the ride, from its first tap to its end.
  double ride_rate() const;

 protected:
  void on_tick() override;

 private:
  bool tapped();
  void show_live_rate(double now);
  void show_result();

  std::deque<double> recent_;  // times of the taps inside the window
  int taps_ = 0;
  double first_tap_ = -1.0;
  double ended_ = -1.0;
  bool was_touched_ = false;
};

}  // namespace trackpaws
