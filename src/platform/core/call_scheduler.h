#pragma once

// CallScheduler: handlers called by name after a delay.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/frame_clock.h"
#include "platform/core/written_seconds.h"

namespace trackpaws {

class Component;
class DebugLog;

// Handlers called by name after a delay in scaled time, once or at a fixed interval.
class CallScheduler {
 public:
  CallScheduler(const FrameClock& clock, DebugLog& log) : clock_(clock), log_(log) {}

  // `interval` 0 calls once; the component refuses repeat intervals too small to keep up with.
  // Each time is reached within the rounding its durations were written in.
  void add(Component& owner, std::string handler, WrittenSeconds delay, WrittenSeconds interval);
  void cancel_all(const Component& owner);
  bool is_pending(const Component& owner, const std::string& handler) const;
  // Runs the calls whose time has come, in the order they were asked for. Until the earliest
  // one's time it looks at none of them. A repeating call behind by more than
  // kMaxRepeatsPerFrame intervals runs that many times and skips the rest, so one long frame
  // costs no more than a few short ones.
  void run_due();
  static constexpr int kMaxRepeatsPerFrame = 100;

 private:
  struct Call {
    Component* owner;
    std::string handler;
    double due;  // already less the rounding of the durations that led to it
    WrittenSeconds interval;
    std::uint64_t frame;  // asked for in this frame; runs in a later one
    bool cancelled = false;
  };

  const FrameClock& clock_;
  DebugLog& log_;
  std::vector<Call> calls_;
  double earliest_due_ = std::numeric_limits<double>::infinity();
  int running_ = 0;

  // Moves a repeating call's time past the clock's, on its beat.
  void skip_missed(Call& call) const;
  void note_due(double due) {
    if (due < earliest_due_) earliest_due_ = due;
  }
};

}  // namespace trackpaws
