#include "platform/core/component.h"

#include "platform/core/runtime.h"

namespace trackpaws {

Component::~Component() {
  if (!object_) return;
  Runtime& rt = runtime();
  rt.routines().stop_all(*this);
  rt.calls().cancel_all(*this);
}

Runtime& Component::runtime() const {
  return object_->runtime();
}

std::string Component::type_name() const {
  return type_ ? type_->name() : "Component";
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!created_ || !object_->active_in_hierarchy()) return;
  if (enabled) {
    run_activated();
  } else if (active_) {
    run_deactivated();
  }
}

bool Component::is_active_and_enabled() const {
  return active_;
}

RoutineId Component::start_routine(Routine routine) {
  return runtime().routines().start(*this, std::move(routine));
}

bool Component::start_routine(std::string_view name) {
  const Handler* h = type_ ? type_->find_handler(name) : nullptr;
  if (!h || !h->starts_routine) {
    runtime().log().write("Coroutine '" + std::string(name) +
                          "' couldn't be started: " + type_name() + " on \"" + object_->name() +
                          "\" has no routine by that name");
    return false;
  }
  return call_handler(*h, *this, {});
}

void Component::stop_routine(RoutineId id) {
  runtime().routines().stop(id);
}

void Component::stop_all_routines() {
  runtime().routines().stop_all(*this);
}

void Component::invoke(std::string_view handler, double delay) {
  runtime().calls().add(*this, std::string(handler), delay, 0.0);
}

void Component::invoke_repeating(std::string_view handler, double delay, double interval) {
  if (!(interval > 0.0)) {
    runtime().log().write(
        "Repeating call of '" + std::string(handler) + "' on \"" + object_->name() +
        "\" refused: the interval must be above 0 seconds, got " + std::to_string(interval));
    return;
  }
  runtime().calls().add(*this, std::string(handler), delay, interval);
}

void Component::cancel_invokes() {
  runtime().calls().cancel_all(*this);
}

bool Component::call(std::string_view handler, const HandlerArg& arg) {
  const Handler* h = type_ ? type_->find_handler(handler) : nullptr;
  return h && call_handler(*h, *this, arg);
}

void Component::run_created() {
  if (created_) return;
  created_ = true;
  on_created();
}

void Component::run_activated() {
  if (active_ || !enabled_ || !created_) return;
  active_ = true;
  object_->scene().note_start_needed();
  on_activated();
}

void Component::run_start() {
  started_ = true;
  on_start();
}

void Component::run_deactivated() {
  if (!active_) return;
  active_ = false;
  on_deactivated();
}

}  // namespace trackpaws
