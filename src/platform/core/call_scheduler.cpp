/*
 * Keeps a list of named calls with due times and runs those that the frame clock has reached.
 * add() appends an entry and lowers earliest_due_, which lets run_due() return without a scan; a
 * scan then rebuilds it from the entries that remain. Cancelling marks entries, and cancel_all()
 * erases them only when no scan is walking the list by index.
 */
#include "platform/core/call_scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/base/debug_log.h"
#include "platform/core/component.h"

namespace trackpaws {

namespace {
constexpr double kTimeTolerance = 1e-9;  // as for routine waits
}

void CallScheduler::add(Component& owner, std::string handler, WrittenSeconds delay,
                        WrittenSeconds interval) {
  // Negative and NaN delays both mean "as soon as possible".
  const double wait = delay.value > 0.0 ? delay.value - delay.rounding : 0.0;
  // Storing the frame makes even a zero delay wait for a later frame, also when a handler adds the
  // call during run_due().
  calls_.push_back({&owner, std::move(handler), clock_.time + wait, interval, clock_.frame});
  note_due(calls_.back().due);
}

void CallScheduler::cancel_all(const Component& owner) {
  for (Call& c : calls_) {
    if (c.owner == &owner) c.cancelled = true;
  }
  if (running_ == 0) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool CallScheduler::is_pending(const Component& owner, const std::string& handler) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == &owner && c.handler == handler;
  });
}

void CallScheduler::skip_missed(Call& call) const {
  const double step = call.interval.value - call.interval.rounding;
  // With a step of 0.5, a due time of 10.0 and the clock at 11.2, floor(2.4) + 1 is 3 steps, so
  // the call is next due at 11.5.
  const double missed = std::floor((clock_.time - call.due) / step) + 1.0;
  call.due += missed * step;
}

void CallScheduler::run_due() {
  // The test of each call's time below, made once for the earliest.
  if (!(clock_.time + kTimeTolerance >= earliest_due_)) return;
  earliest_due_ = std::numeric_limits<double>::infinity();
  ++running_;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    // Copy what the call needs: the handler may add calls and move the vector.
    for (int runs = 0; !calls_[i].cancelled && clock_.frame > calls_[i].frame &&
                       clock_.time + kTimeTolerance >= calls_[i].due;
         ++runs) {
      if (runs == kMaxRepeatsPerFrame) {
        skip_missed(calls_[i]);
        break;
      }
      Component* owner = calls_[i].owner;
      const std::string handler = calls_[i].handler;
      if (calls_[i].interval.value > 0.0) {
        // Counted from the old due time, not the clock, so late frames do not shift the beat.
        calls_[i].due += calls_[i].interval.value - calls_[i].interval.rounding;
      } else {
        // Marked before the handler runs, so is_pending() is already false inside it and it may
        // schedule itself again.
        calls_[i].cancelled = true;
      }
      if (!owner->call(handler)) {
        calls_[i].cancelled = true;
        const bool takes_arg = owner->type() && owner->type()->find_handler(handler);
        log_.write("Trying to call method " + owner->type_name() + "." + handler +
                   " by name on \"" + owner->object().name() + "\", but " +
                   (takes_arg ? "that handler takes an argument" : "it has no such handler"));
      }
    }
    if (!calls_[i].cancelled) note_due(calls_[i].due);
  }
  --running_;
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace trackpaws
