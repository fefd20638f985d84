#pragma once

// FramePacer and the frame loop's host: displayed time turned into fixed game frames.

#include <functional>

namespace trackpaws {

class Runtime;

// Turns the time each displayed frame took into whole game frames of one fixed length, so a
// window plays exactly the frames a headless run plays, whatever the display's rate. Time too
// short for a frame waits for the next displayed one. A machine too slow to keep up runs at
// most `max_steps` game frames per displayed frame and drops the rest: the game slows down
// instead of falling further behind with every frame.
class FramePacer {
 public:
  FramePacer(double step, int max_steps);

  double step() const { return step_; }
  // The number of game frames due after a displayed frame that took `elapsed` seconds.
  int steps_for(double elapsed);

 private:
  double step_;
  int max_steps_;
  double owed_ = 0.0;  // display time not yet played as game frames
};

// A display frame catches up at most this many game frames (0.1 s at 60 frames a second).
inline constexpr int kMaxStepsPerDisplayFrame = 6;

// What the frame loop needs from the host showing it.
struct FrameLoopHost {
  std::function<bool()> poll;         // takes in the display's events; false once it closes
  std::function<double()> clock;      // seconds from any origin
  std::function<void()> before_step;  // before every game frame (a bot playing); may be empty
  std::function<void()> after_step;   // after every game frame; may be empty
  std::function<bool()> present;      // draws what the frames made; false ends the loop
};

// Runs displayed frames until the host closes, the game quits or `present` says stop; each one
// plays the game frames the pacer says are due, then presents once.
void run_frame_loop(Runtime& runtime, FramePacer& pacer, const FrameLoopHost& host);

}  // namespace trackpaws
