#pragma once

// Turntable: a shop model turning on show.

#include "platform/core/component.h"

namespace trackpaws {

// Turns its object about its up axis, so a shop's model shows every side while it is on show.
class Turntable : public Component {
 public:
  float degreesPerSecond = 30.0f;

 protected:
  void on_tick() override;
};

}  // namespace trackpaws
