/*
 * Drives a rider along a path from repeated key, button or touch input. Each tick refreshes the
 * connection colour and, on input, raises the path speed and restarts the "SlowDown" routine,
 * which eases the speed to 0 unless more input arrives first. `currentSpeed` links the two: the
 * routine writes it and the next input builds on it. The stored "Race" and "Cycling" preferences
 * decide whether the rider's states and the cycle's clip and sound take part.
 */
#include "racers/rapid_input_demo.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/media/state_animator.h"
#include "platform/paths/path_mover.h"
#include "platform/store/preferences.h"
#include "platform/ui/number_text.h"
#include "platform/ui/widgets.h"
#include "racers/speed_sound.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
// The speed the movement is built at, so its reference speed is not 0.
constexpr float kStartSpeed = 0.01f;
constexpr int kControllerButtonsCounted = 4;
// The rider runs above this speed and stands idle at or below it, as the state log lines say.
constexpr float kRunningSpeed = 5.0f;
constexpr const char* kRiderObject = "PlayerRacer_Rigged";

const Color kConnected{0.0f, 0.0f, 1.0f, 1.0f};
const Color kNotConnected{1.0f, 0.0f, 0.0f, 1.0f};
const Color kInput{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

void RapidInputDemo::on_start() {
  // The rider is looked up only here. If "Race" is switched on after the start, Player stays as it
  // was and show_rider_state does nothing while it is null.
  if (race_states_on()) {
    if (SceneObject* rider = runtime().scenes().find(kRiderObject))
      Player = rider->get_component<StateAnimator>();
    if (Player) Player->set_bool("IsIdle", true);
  }
  sound_ = get_component<SoundSource>();
  move = get_component<PathMover>();
  if (!move) {
    runtime().log().write(object().name() + " missing movement script!");
    return;
  }
  // The negated comparison also catches a slowTime that is not a number.
  if (!(slowTime > 0.0f)) {
    runtime().log().write("RapidInputDemo on \"" + object().path() + "\": slowTime " +
                          number_text(slowTime) + " is not above 0, so the rider stops at once");
  }
  // The rider waits at the start of its path until the first input.
  move->speed = kStartSpeed;
  // The order matters: the movement starts with a speed above 0, is paused at once, and only then
  // has its speed cleared.
  move->start();
  move->pause();
  move->speed = 0.0f;
}

void RapidInputDemo::on_tick() {
  conn = !runtime().input().controllers().empty();
  // Set before the input check, so that accept_input can replace it with the input colour in the
  // same frame.
  tint(conn ? kConnected : kNotConnected);
  if (!move || !move->is_active()) return;
  if (input_present()) accept_input();
}

bool RapidInputDemo::input_present() const {
  const Input& input = runtime().input();
  if (input.key_pressed(Key::UpArrow) || input.key_pressed(Key::F12)) return true;
  for (int button = 0; button < kControllerButtonsCounted; ++button) {
    if (input.controller_button_pressed(button)) return true;
  }
  // A finger anywhere counts, and goes on counting while it stays down.
  return input.touch_count() >= 1;
}

void RapidInputDemo::accept_input() {
  tint(kInput);
  if (!move->is_playing()) move->resume();
  // Builds on the eased speed, not on the path's present speed. With the defaults a first input
  // gives 0 + 2 = 2, and a second one inside the 0.05 s delay gives 2 again. After one easing
  // frame of 0.02 s, currentSpeed is 2 * (1 - 0.04) = 1.92, and the next input gives 3.92.
  move->change_speed(std::min(currentSpeed + addSpeed, topSpeed));
  // Ends the easing still running from the previous input, so two routines never pull at the speed
  // together.
  stop_all_routines();
  start_routine("SlowDown");
  if (runtime().preferences().get_int(keys::Cycling, 0) == 1) play_cycle();
}

void RapidInputDemo::play_cycle() {
  ClipPlayer* cycle = myCycle ? myCycle->get_component<ClipPlayer>() : nullptr;
  if (move->speed < 0.0f) {
    if (cycle) cycle->set_enabled(false);
    return;
  }
  if (cycle) {
    cycle->set_enabled(true);
    cycle->play(cycle->defaultClip);
  }
  if (sound_) {
    sound_->clip = CycleSound;
    sound_->play();
  }
}

Routine RapidInputDemo::SlowDown() {
  co_await wait_seconds(delay);
  double t = 0.0;
  const double rate = slowTime > 0.0f ? 1.0 / slowTime : 0.0;
  // Read once, after the delay: the easing is a straight line from this speed to 0, not a fraction
  // of an already reduced one.
  const float speed = move->speed;
  while (true) {
    // A slow-down time of 0 or less stops the rider at once.
    t = rate > 0.0 ? t + runtime().delta_time() * rate : 1.0;
    currentSpeed = speed * (1.0f - static_cast<float>(std::min(t, 1.0)));
    move->change_speed(currentSpeed);
    if (race_states_on()) show_rider_state();
    follow_speed_with_sound(sound_, move->speed, topSpeed, minPitch, maxPitch);
    co_await next_frame();
    // Checked after the frame wait, so the final speed of 0 is applied for a frame before the
    // routine ends.
    if (t >= 1.0) break;
  }
  tint(kConnected);
}

void RapidInputDemo::show_rider_state() {
  if (!Player) return;
  const bool running = currentSpeed > kRunningSpeed;
  runtime().log().write(running ? "Speed Greater then 5" : "Speed less then 5");
  Player->set_bool("IsRun", running);
  Player->set_bool("IsIdle", !running);
}

void RapidInputDemo::tint(const Color& color) {
  if (Bluetooth) Bluetooth->color = color;
}

bool RapidInputDemo::race_states_on() const {
  return runtime().preferences().get_int(keys::Race, 0) == 1;
}

}  // namespace trackpaws
