#include "platform/core/routine.h"

#include <algorithm>

namespace trackpaws {

namespace {
// Sums of frame deltas drift by a few ulps; a wait of exactly 30 s at 60 fps must still end on
// frame 1800, so times this close count as reached.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  auto& p = handle.promise();
  const FrameClock& clock = p.scheduler->clock();
  p.wait = Routine::promise_type::Wait::Seconds;
  p.until = clock.time + seconds - rounding;
  p.wait_frame = clock.frame;
  p.scheduler->note_wait(p);
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto& p = handle.promise();
  p.wait = Routine::promise_type::Wait::Frame;
  p.wait_frame = p.scheduler->clock().frame;
  p.scheduler->note_wait(p);
}

RoutineScheduler::~RoutineScheduler() {
  for (Routine::Handle h : routines_)
    h.destroy();
}

RoutineId RoutineScheduler::start(const Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  auto& p = h.promise();
  p.scheduler = this;
  p.owner = &owner;
  p.id = ++next_id_;
  p.wait_frame = clock_.frame;
  routines_.push_back(h);
  run(h);
  sweep_due_ = sweep_due_ || h.done();
  return p.id;
}

void RoutineScheduler::stop(RoutineId id) {
  for (Routine::Handle h : routines_) {
    if (h.promise().id == id) h.promise().stopped = true;
  }
  sweep_due_ = true;
}

void RoutineScheduler::stop_all(const Component& owner) {
  for (Routine::Handle h : routines_) {
    if (h.promise().owner == &owner) h.promise().stopped = true;
  }
  sweep_due_ = true;
  collect_finished();
}

void RoutineScheduler::note_wait(const Routine::promise_type& p) {
  if (p.wait == Routine::promise_type::Wait::Frame) {
    frame_waits_ = true;
  } else if (p.until < earliest_until_) {
    earliest_until_ = p.until;
  }
}

bool RoutineScheduler::is_due(const Routine::promise_type& p) const {
  if (clock_.frame <= p.wait_frame) return false;
  return p.wait == Routine::promise_type::Wait::Frame || clock_.time + kTimeTolerance >= p.until;
}

// The test of is_due over every wait at once: false only when no routine can be due.
bool RoutineScheduler::may_have_work() const {
  return frame_waits_ || sweep_due_ || clock_.time + kTimeTolerance >= earliest_until_;
}

void RoutineScheduler::resume_due() {
  if (!may_have_work()) return;
  frame_waits_ = false;
  earliest_until_ = std::numeric_limits<double>::infinity();
  // Index loop: a resumed routine may start others, which wait for a later frame. A routine
  // resumed notes its next wait as it suspends; one left waiting is noted here.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i];
    if (h.done() || h.promise().stopped) continue;
    if (is_due(h.promise())) {
      run(h);
      sweep_due_ = sweep_due_ || h.done();
    } else {
      note_wait(h.promise());
    }
  }
  // Stopping one notes the sweep too; frames in which none ended or stopped leave the list be.
  if (sweep_due_) collect_finished();
}

void RoutineScheduler::run(Routine::Handle h) {
  ++busy_;
  h.resume();
  --busy_;
}

void RoutineScheduler::collect_finished() {
  // Frames are destroyed only when no routine is running: a routine that stops its own
  // component is marked and swept once it has suspended.
  if (busy_ > 0) return;
  sweep_due_ = false;
  std::vector<Routine::Handle> finished;
  std::erase_if(routines_, [&](Routine::Handle h) {
    if (!h.done() && !h.promise().stopped) return false;
    finished.push_back(h);
    return true;
  });
  ++busy_;
  for (Routine::Handle h : finished)
    h.destroy();
  --busy_;
}

std::size_t RoutineScheduler::running_count() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto h) {
    return !h.done() && !h.promise().stopped;
  }));
}

}  // namespace trackpaws
