/*
 * Schedules taps on the runtime's clock and hands each to its input as a touch before the frame
 * that is to see it.
 */
#include "app/bots/tap_bot.h"

#include "platform/core/runtime.h"

namespace trackpaws {

TapBot::TapBot(Runtime& runtime, double rate, double jitter)
    : runtime_(runtime),
      interval_(rate > 0 ? 1.0 / rate : 0),
      jitter_(jitter),
      next_tap_(runtime.time()) {
  runtime_.input().set_platform(PlatformKind::Android);
}

void TapBot::before_frame() {
  if (interval_ <= 0.0) return;  // the screen is left to other fingers
  Input& input = runtime_.input();
  if (runtime_.time() < next_tap_) {
    input.set_touches({});
    return;
  }
  const double spread = jitter_ > 0.0 ? runtime_.random().range(-1.0f, 1.0f) * jitter_ : 0.0;
  // Steps from the planned time, not from now, so waiting for a frame doesn't lower the rate: 4
  // taps a second with jitter 0.25 gives gaps of 0.1875 to 0.3125 s.
  next_tap_ += interval_ * (1.0 + spread);
  const float width = static_cast<float>(input.screen_width());
  const float x = runtime_.random().range(0.55f * width, 0.95f * width);
  const float y = runtime_.random().range(100.0f, 500.0f);
  input.set_touches({{0, {x, y}}});
}

}  // namespace trackpaws
