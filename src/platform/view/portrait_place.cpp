/*
 * Swaps an object between two local positions by screen shape; `on_start` must record the scene's
 * position before its `on_tick` call can overwrite it.
 */
#include "platform/view/portrait_place.h"

#include "platform/core/runtime.h"

namespace trackpaws {

void PortraitPlace::on_start() {
  landscape_position_ = object().local_position();
  on_tick();
}

void PortraitPlace::on_tick() {
  const Input& input = runtime().input();
  const bool portrait = input.screen_height() > input.screen_width();
  object().set_local_position(portrait ? portraitPosition : landscape_position_);
}

}  // namespace trackpaws
