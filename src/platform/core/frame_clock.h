#pragma once

// FrameClock: the frame's times, scaled and unscaled.

#include <cstdint>

namespace trackpaws {

// The runtime's clock as of the current frame. Scaled times follow the time scale; waits in
// seconds and movement count them, so nothing timed moves while the scale is 0.
struct FrameClock {
  std::uint64_t frame = 0;      // frames begun so far; the first frame is 1
  double time = 0.0;            // scaled seconds, including this frame's delta
  double unscaled_time = 0.0;   // real seconds, including this frame's delta
  double delta = 0.0;           // this frame's duration times the time scale
  double unscaled_delta = 0.0;  // this frame's duration
  float time_scale = 1.0f;
};

}  // namespace trackpaws
