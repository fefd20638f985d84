#pragma once

namespace trackpaws {

class Runtime;

// Plays as on a phone: taps the right half of the screen `rate` times a second of game time,
// each touch held for one frame, at a height the runtime's random source picks. Call
// before_frame before every frame; a rate of 0 never taps.
class TapBot {
 public:
  TapBot(Runtime& runtime, double rate);
  void before_frame();

 private:
  Runtime& runtime_;
  double interval_;
  double next_tap_ = 0.0;
};

}  // namespace trackpaws
