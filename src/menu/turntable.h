#pragma once

// Turntable: a shop model turning on show.

#include "platform/core/component.h"

namespace trackpaws {

// Turns its object about its up axis, so a shop's model shows every side while it is on show.
// An animal model on the same object is fitted to the stand when the turntable starts: scaled so
// that, turning, its resting body, tail and ears included, sweeps a circle of `fitRadius` metres
// and stands no taller than `fitHeight`, whatever its species' natural size. A `fitRadius` of 0
// leaves the model's own scale.
class Turntable : public Component {
 public:
  float degreesPerSecond = 30.0f;
  float fitRadius = 0.85f;
  float fitHeight = 1.1f;

 protected:
  void on_start() override;
  void on_tick() override;
};

}  // namespace trackpaws
