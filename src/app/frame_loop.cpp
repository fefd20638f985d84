/*
 * Measures the time between display frames, has the pacer turn it into whole fixed steps, and
 * plays those between one poll and one present.
 */
#include "app/frame_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/host/host.h"

namespace trackpaws {

namespace {
// Sums of display times drift by a few ulps; a frame owed to within this much is due.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

FramePacer::FramePacer(double step, int max_steps) : step_(step), max_steps_(max_steps) {}

int FramePacer::steps_for(double elapsed) {
  // One NaN added here would stay in the sum for good.
  if (std::isfinite(elapsed) && elapsed > 0.0) owed_ += elapsed;
  const double due = std::floor((owed_ + kTimeTolerance) / step_);
  if (due > max_steps_) {
    // Over the limit the whole backlog goes, the part of a step included.
    owed_ = 0.0;
    return max_steps_;
  }
  // With a step of 0.25, 0.6 owed plays 2 and carries 0.1; the tolerance can round up, hence the
  // floor at zero.
  owed_ = std::max(owed_ - due * step_, 0.0);
  return static_cast<int>(due);
}

bool run_display_frame(Runtime& runtime, FramePacer& pacer, const FrameLoopHost& host,
                       double elapsed) {
  if (runtime.state<HostServices>().quit_requested() || !host.poll()) return false;
  const int steps = pacer.steps_for(elapsed);
  for (int i = 0; i < steps; ++i) {
    if (host.before_step) host.before_step();
    runtime.frame(pacer.step());
    if (host.after_step) host.after_step();
  }
  return host.present();
}

void run_frame_loop(Runtime& runtime, FramePacer& pacer, const FrameLoopHost& host) {
  double last = host.clock();
  for (;;) {
    const double now = host.clock();
    if (!run_display_frame(runtime, pacer, host, now - last)) return;
    // Read before the frame's work, so the time spent playing and presenting counts towards the
    // next one.
    last = now;
  }
}

}  // namespace trackpaws
