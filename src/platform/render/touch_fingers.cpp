/*
 * Turns presses, moves and lifts into numbered touches for the game and matching events for the UI
 * pointer. Down, move and up work on one shared finger list, and publish hands the game a fresh
 * copy of it. A lift only marks its finger; after_frame removes it.
 */
#include "platform/render/touch_fingers.h"

#include <algorithm>

#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/ui_pointer.h"

namespace trackpaws {

TouchFingers::TouchFingers(Runtime& runtime, UiPointer& pointer)
    : runtime_(runtime), pointer_(pointer) {}

void TouchFingers::set_screen(glm::ivec2 pixels) {
  pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
  runtime_.input().set_screen_size(pixels.x, pixels.y);
}

void TouchFingers::down(Source source, glm::vec2 at) {
  if (ads_take_press(runtime_.state<AdService>(), at, pixels_)) return;
  // A source pressed again before its lifted finger was cleared replaces that finger, which frees
  // the old id.
  std::erase_if(fingers_, [&](const Finger& f) { return f.source == source; });
  // With ids 0 and 2 taken, the new finger gets 1.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
    ++id;
  fingers_.push_back({source, id, at});
  publish();
  pointer_.press(id, at, pixels_);
}

void TouchFingers::move(Source source, glm::vec2 at) {
  for (Finger& finger : fingers_) {
    if (finger.source != source || finger.lifted) continue;
    finger.at = at;
    publish();
    pointer_.move(finger.id, at, pixels_);
  }
}

void TouchFingers::up(Source source, glm::vec2 at) {
  for (Finger& finger : fingers_) {
    if (finger.source != source || finger.lifted) continue;
    // The finger stays in the list, and so in whatever publish sends, until after_frame; its id
    // stays taken too.
    finger.lifted = true;
    pointer_.release(finger.id, at, pixels_);
  }
}

void TouchFingers::after_frame() {
  const auto before = fingers_.size();
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
  if (fingers_.size() != before) publish();
}

void TouchFingers::publish() {
  std::vector<TouchRecord> touches;
  for (const Finger& finger : fingers_)
    touches.push_back({finger.id, finger.at});
  runtime_.input().set_touches(std::move(touches));
}

}  // namespace trackpaws
