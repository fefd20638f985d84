#include "racers/dog_controller.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "race/game_manager.h"
#include "racers/speed_sound.h"

namespace trackpaws {

namespace {
// The speed the movement is built at: it becomes the reference the later speeds scale.
constexpr float kStartSpeed = 0.5f;
}  // namespace

void DogController::on_start() {
  runtime().set_time_scale(1.0f);
  move = get_component<PathMover>();
  animations = get_component<ClipPlayer>();
  sound_ = get_component<SoundSource>();
  Player = object().scene().find_with_tag("Player");
  if (gameManager* found = find_game_manager(runtime())) Manager = found;
  if (!move) {
    runtime().log().write(object().name() + " missing movement script!");
    return;
  }
  // The runner stands at the start of its path until the first accepted tap.
  move->speed = kStartSpeed;
  move->start();
  move->pause();
  move->speed = 0.0f;
}

void DogController::on_tick() {
  if (!move || !move->is_active()) return;
  if (!input_present() || !Manager || !Manager->takes_runner_input()) return;
  accept_input();
}

bool DogController::input_present() {
  const Input& input = runtime().input();
  // Only Android refreshes the touch; elsewhere the runner answers to the Up Arrow alone.
  if (input.platform() == PlatformKind::Android && input.touch_count() >= 1) touch = input.touch(0);
  const float half_width = static_cast<float>(input.screen_width() / 2);
  return input.key_held(Key::UpArrow) ||
         (input.touch_count() >= 1 && touch.position.x > half_width);
}

void DogController::accept_input() {
  if (!move->is_playing()) move->resume();
  move->change_speed(std::min(currentSpeed + addSpeed, topSpeed));
  if (!switchCamera) {
    Manager->ActiveCamera();
    switchCamera = true;
  }
  stop_all_routines();
  start_routine("SlowDown");
}

Routine DogController::SlowDown() {
  if (!move) co_return;
  // A frame with input again stops this before it gets past the wait.
  co_await wait_seconds(0);
  double t = 0.0;
  const float duration = slowTime;
  const float speed = move->speed;
  do {
    // A slow-down time of 0 or less eases at once.
    t = duration > 0.0f ? t + runtime().delta_time() / duration : 1.0;
    currentSpeed = speed + (topSpeed * 0.5f - speed) * static_cast<float>(std::min(t, 1.0));
    move->change_speed(currentSpeed);
    if (currentSpeed > 0.0f && animations) {
      animations->play("Run");
      animations->set_speed("Run", 1.0f);
    }
    follow_speed_with_sound(sound_, move->speed, topSpeed, minPitch, maxPitch);
    co_await next_frame();
  } while (t < 1.0);
}

}  // namespace trackpaws
