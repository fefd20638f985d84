#pragma once

// TapBot: taps on the screen at a rate, as a player's fingers do.

namespace trackpaws {

class Runtime;

// Plays as on a phone: taps the right half of the screen `rate` times a second of game time,
// each touch held for one frame, at a height the runtime's random source picks. A `jitter` above 0
// spreads each gap between taps by up to that share either way, as a human's thumb does. Call
// before_frame before every frame; a rate of 0 never taps, nor lifts another's fingers.
class TapBot {
 public:
  TapBot(Runtime& runtime, double rate, double jitter = 0.0);
  void before_frame();

 private:
  Runtime& runtime_;
  double interval_;
  double jitter_;
  double next_tap_;  // from the runtime's time when the bot sits down
};

}  // namespace trackpaws
