#pragma once

// Routine: a component's timed coroutine, and the scheduler that runs it.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/frame_clock.h"
#include "platform/core/written_seconds.h"

namespace trackpaws {

class Component;
class RoutineScheduler;
using RoutineId = std::uint64_t;

// A timed routine of a component: a C++20 coroutine that suspends with `co_await
// wait_seconds(s)` or `co_await next_frame()`. It does nothing until a component starts it;
// from then on the scheduler owns it.
class Routine {
 public:
  struct promise_type {
    enum class Wait { Frame, Seconds };

    RoutineScheduler* scheduler = nullptr;
    const Component* owner = nullptr;
    RoutineId id = 0;
    Wait wait = Wait::Frame;
    double until = 0.0;            // scaled time at which a wait in seconds is over
    std::uint64_t wait_frame = 0;  // frame in which the wait began; it ends in a later one
    bool stopped = false;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  // How far short of `seconds` the clock may stop and still count the wait as over: the rounding
  // of the type the duration was written in. A float 0.1 is 0.10000000149, and five frames of
  // 1/50 must end it all the same.
  double rounding = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// Waits n seconds of scaled time; a wait of 0 ends in the next frame. A float duration of k
// frames waits k frames: it is reached in the precision it was written in.
template <class Seconds>
requires std::is_arithmetic_v<Seconds> WaitSeconds wait_seconds(Seconds seconds) {
  const WrittenSeconds written = as_written(seconds);
  return {written.value, written.rounding};
}
inline NextFrame next_frame() {
  return {};
}

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait at once.
  RoutineId start(const Component& owner, Routine routine);
  void stop(RoutineId id);
  void stop_all(const Component& owner);
  // Resumes every routine whose wait is over, in the order they were started. Between the
  // frames in which one can be, it looks at none of them.
  void resume_due();
  std::size_t running_count() const;
  const FrameClock& clock() const { return clock_; }
  // A routine has just begun a wait: the scheduler wakes in time for it.
  void note_wait(const Routine::promise_type& p);

 private:
  bool is_due(const Routine::promise_type& p) const;
  bool may_have_work() const;
  void run(Routine::Handle h);
  void collect_finished();

  const FrameClock& clock_;
  std::vector<Routine::Handle> routines_;
  RoutineId next_id_ = 0;
  int busy_ = 0;  // routines running or frames being destroyed right now
  // What the waiting routines need: a look in the next frame, the end of their earliest wait in
  // seconds, or the frames of finished and stopped ones destroyed.
  bool frame_waits_ = false;
  double earliest_until_ = std::numeric_limits<double>::infinity();
  bool sweep_due_ = false;
};

}  // namespace trackpaws
