/*
 * Owns the process-wide services and drives them through one frame at a time. The clock moves
 * first, so every later phase sees the same time, and destroyed objects are removed last, after
 * posted actions have run. Other threads meet the frame only through the posted queue, which a
 * mutex guards and an atomic flag lets idle frames skip.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/store/preferences.h"

namespace trackpaws {

namespace {
// The log's sinks go on first: a store that can't open says so at once.
std::unique_ptr<Preferences> open_preferences(RuntimeOptions& options, DebugLog& log,
                                              PlayerNotices& notices) {
  for (DebugLog::Sink& sink : options.log_sinks)
    log.add_sink(std::move(sink));
  if (!options.preferences_file) return std::make_unique<Preferences>(log);
  return std::make_unique<Preferences>(*options.preferences_file, log, &notices,
                                       options.create_preferences_folder
                                           ? Preferences::Folder::kCreate
                                           : Preferences::Folder::kMustExist);
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : random_(options.seed),
      preferences_(open_preferences(options, log_, notices_)),
      routines_(clock_),
      calls_(clock_, log_),
      seed_(options.seed),
      scenes_(*this) {}

Runtime::~Runtime() {
  // Scenes go while module state still exists, since components shutting down may reach for it.
  scenes_.unload_all();
  // Module state goes newest first, as it was made on top of what came before.
  while (!states_.empty())
    states_.pop_back();
}

void Runtime::set_time_scale(float scale) {
  // NaN fails the comparison and so gives 0 as well.
  clock_.time_scale = scale > 0.0f ? std::min(scale, kMaxTimeScale) : 0.0f;
}

void Runtime::frame(double dt) {
  // A bad dt still counts as a frame, so next-frame waits end though time stands still.
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  clock_.frame += 1;
  clock_.unscaled_delta = dt;
  clock_.delta = dt * clock_.time_scale;
  clock_.unscaled_time += dt;
  clock_.time += clock_.delta;

  scenes_.apply_pending();
  input_.snapshot();
  scenes_.run_pending_starts();
  for (const auto& step : physics_steps_)
    step();
  scenes_.tick();
  routines_.resume_due();
  calls_.run_due();
  for (const auto& step : catch_up_steps_)
    step(clock_.unscaled_time);
  run_posted();
  scenes_.remove_destroyed();
}

void Runtime::post(std::function<void()> action) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(action));
  any_posted_.store(true, std::memory_order_release);
}

void Runtime::run_posted() {
  if (!any_posted_.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(posted_mutex_);
    // Swapping lets the actions run unlocked: one that posts again doesn't deadlock, and its
    // action waits for the next frame. Clearing the flag under the same lock keeps a concurrent
    // post from being missed.
    actions.swap(posted_);
    any_posted_.store(false, std::memory_order_relaxed);
  }
  for (auto& action : actions)
    action();
}

}  // namespace trackpaws
