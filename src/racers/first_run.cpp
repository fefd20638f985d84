/*
 * Hides development objects outside the debug view and coaches the tap rhythm of a practice ride.
 * While the ride runs, each tick turns new taps into time stamps and shows a live rate over a
 * sliding window. Once the path is complete the tick fixes the end time and shows the result, then
 * waits before revealing the buttons and stopping itself.
 */
#include "racers/first_run.h"

#include <cstdio>

#include "platform/core/input.h"
#include "platform/core/runtime.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "platform/view/gizmos.h"

namespace trackpaws {

namespace {
constexpr int kControllerButtonsCounted = 4;

std::string rate_text(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", rate);
  return text;
}
}  // namespace

void DebugOnly::on_created() {
  if (!developmentScene && !runtime().state<DebugView>().gizmos) object().set_active(false);
}

// Taps are counted as the gaps between them: 11 taps with 2 s from the first tap to the end give
// 10 / 2 = 5.0. Fewer than two taps have no gap, so they rate 0.
double RhythmCoach::ride_rate() const {
  const double end = ended_ >= 0.0 ? ended_ : runtime().time();
  if (taps_ < 2 || end <= first_tap_) return 0.0;
  return (taps_ - 1) / (end - first_tap_);
}

// A held finger is one tap, as a held key is: only its coming down counts.
bool RhythmCoach::tapped() {
  const Input& input = runtime().input();
  const bool touched = input.touch_count() >= 1;
  const bool finger_down = touched && !was_touched_;
  // Must be updated before any return, or a finger held down would count as a new tap in the next
  // frame.
  was_touched_ = touched;
  if (finger_down || input.key_pressed(Key::UpArrow) || input.key_pressed(Key::F12)) return true;
  for (int button = 0; button < kControllerButtonsCounted; ++button)
    if (input.controller_button_pressed(button)) return true;
  return false;
}

void RhythmCoach::on_tick() {
  const double now = runtime().time();
  if (ended_ >= 0.0) {
    if (now - ended_ < buttonsDelay) return;
    set_active(EndButtons, true);
    return stop_ticking();
  }
  if (Ride && Ride->is_complete()) {
    ended_ = now;
    show_result();
    return;
  }
  if (tapped()) {
    if (first_tap_ < 0.0) first_tap_ = now;
    ++taps_;
    recent_.push_back(now);
  }
  show_live_rate(now);
}

void RhythmCoach::show_live_rate(double now) {
  while (!recent_.empty() && now - recent_.front() > window)
    recent_.pop_front();
  if (first_tap_ < 0.0) return;
  // Early in the ride the divisor is the time since the first tap: taps at 0, 0.25 and 0.5 s show
  // 3 / 0.5 = 6.0. In the frame of the first tap that time is 0, so the rate shows 0.0.
  const double looked_back = std::min<double>(window, now - first_tap_);
  const double rate = looked_back > 0.0 ? recent_.size() / looked_back : 0.0;
  set_text(RateText, rate_text(rate) + " taps a second");
}

void RhythmCoach::show_result() {
  set_text(RateText, "");
  const std::string kept = rate_text(ride_rate()) + " taps a second";
  if (ride_rate() >= goal) {
    set_text(ResultText, kept + " \u2014 you're ready to race");
  } else {
    set_text(ResultText,
             kept + " \u2014 a race asks for " + rate_text(goal) + ": keep the rhythm going");
  }
}

}  // namespace trackpaws
