/*
 * Steps one behaviour through its hooks and hands its routines and delayed calls to the runtime.
 * The flags decide which hooks may run: activation needs the created hook and enabled_, and
 * deactivation needs an earlier activation. Changes to active_ and ticks_ are reported to the
 * scene. Handlers are looked up by name through type_, so a component without a type has none.
 */
#include "platform/core/component.h"

#include <charconv>

#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
// Below this a repeating call would run thousands of times a frame, or never move its due time
// on: the same floor the game's original engine kept.
constexpr double kMinRepeatInterval = 0.00001;

std::string seconds_text(double seconds) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}
}  // namespace

// Scheduled calls hold a plain pointer to their owner, so they must be cancelled before its memory
// goes. A component that was never given an object skips this.
Component::~Component() {
  if (!object_) return;
  Runtime& rt = runtime();
  rt.routines().stop_all(*this);
  rt.calls().cancel_all(*this);
}

std::string Component::type_name() const {
  return type_ ? type_->name() : "Component";
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new value is kept even when no hook can run yet; run_activated() reads it when the object
  // becomes active.
  if (!created_ || !object_->active_in_hierarchy()) return;
  if (enabled) {
    run_activated();
  } else if (active_) {
    run_deactivated();
  }
}

RoutineId Component::start_routine(Routine routine) {
  if (!can_start_routines()) return 0;
  return runtime().routines().start(*this, std::move(routine));
}

bool Component::start_routine(std::string_view name) {
  const Handler* h = type_ ? type_->find_handler(name) : nullptr;
  // can_start_routines() has already logged the reason here, so a known routine on an inactive
  // object gets one log line, not two.
  if (h && h->starts_routine && !can_start_routines()) return false;
  if (!h || !h->starts_routine) {
    runtime().log().write("Coroutine '" + std::string(name) +
                          "' couldn't be started: " + type_name() + " on \"" + object_->name() +
                          "\" has no routine by that name");
    return false;
  }
  return call_handler(*h, *this, {});
}

bool Component::can_start_routines() const {
  // Deactivation ends an object's routines, so one started while it is inactive would never end.
  if (object_->active_in_hierarchy()) return true;
  runtime().log().write("Coroutine couldn't be started: " + type_name() + " on \"" +
                        object_->name() + "\" is inactive");
  return false;
}

void Component::stop_routine(RoutineId id) {
  runtime().routines().stop(id);
}

void Component::stop_all_routines() {
  runtime().routines().stop_all(*this);
}

void Component::schedule_call(std::string_view handler, WrittenSeconds delay,
                              WrittenSeconds interval) {
  runtime().calls().add(*this, std::string(handler), delay, interval);
}

void Component::schedule_repeating_call(std::string_view handler, WrittenSeconds delay,
                                        WrittenSeconds interval) {
  // Written as a negation so that NaN is refused along with zero and negative intervals. One-shot
  // calls go straight to schedule_call(), where an interval of 0 means once.
  if (!(interval.value >= kMinRepeatInterval)) {
    runtime().log().write("Repeating call of '" + std::string(handler) + "' on \"" +
                          object_->name() +
                          "\" refused: the interval must be at least 0.00001 seconds, got " +
                          seconds_text(interval.value));
    return;
  }
  schedule_call(handler, delay, interval);
}

void Component::cancel_invokes() {
  runtime().calls().cancel_all(*this);
}

bool Component::call(std::string_view handler, const HandlerArg& arg) {
  const Handler* h = type_ ? type_->find_handler(handler) : nullptr;
  return h && call_handler(*h, *this, arg);
}

void Component::on_tick() {
  stop_ticking();
}

void Component::set_ticking(bool ticking) {
  if (ticks_ == ticking) return;
  ticks_ = ticking;
  // A constructor may call this before there is an object; the flag alone then holds the choice.
  if (object_) object_->scene().note_ticking_changed(*this);
}

void Component::run_created() {
  if (created_) return;
  // Set before the hook, so a nested call returns at once and set_enabled() works from inside
  // on_created().
  created_ = true;
  on_created();
}

void Component::run_activated() {
  if (active_ || !enabled_ || !created_) return;
  // Set before the hook: if on_activated() disables its own component, set_enabled() finds it
  // active and runs the matching on_deactivated().
  active_ = true;
  object_->scene().note_start_needed();
  object_->scene().note_ticking_changed(*this);
  on_activated();
}

void Component::run_start() {
  // Unlike run_created(), there is no guard here, so running it just once is up to the caller.
  started_ = true;
  on_start();
}

void Component::run_deactivated() {
  if (!active_) return;
  active_ = false;
  object_->scene().note_ticking_changed(*this);
  on_deactivated();
}

}  // namespace trackpaws
