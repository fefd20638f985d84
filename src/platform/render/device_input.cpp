/*
 * Turns SDL events into key, touch and controller calls on the runtime's input, and into presses
 * on the UI pointer. The mouse and touch screens share one path: handle sorts events by type, the
 * handlers convert positions to pixels from the bottom-left, and finger_down, finger_move and
 * finger_up work on one finger list. A lifted finger stays in that list until after_frame, so
 * events are handled first, then the frame runs, then after_frame is called. Positions are
 * converted with the size last given to set_window_size.
 */
#include "platform/render/device_input.h"

#include <algorithm>
#include <optional>

#include "platform/core/runtime.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/ui_pointer.h"

namespace trackpaws {

namespace {
// The mouse is a finger of its own, apart from every touch screen's.
constexpr SDL_FingerID kMouseFinger = -1;

// Keys without a case give nullopt, which handle_key drops.
std::optional<Key> key_of(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_F12:
      return Key::F12;
    default:
      return std::nullopt;
  }
}
}  // namespace

DeviceInput::DeviceInput(Runtime& runtime, UiPointer& pointer)
    : runtime_(runtime), pointer_(pointer) {}

DeviceInput::~DeviceInput() {
  for (auto& [id, controller] : controllers_)
    SDL_GameControllerClose(controller);
}

void DeviceInput::set_window_size(glm::ivec2 window_units, glm::ivec2 pixels) {
  // Kept at 1 or more because from_window divides by the window size, and a size of zero would
  // break that.
  window_units_ = glm::max(glm::vec2(window_units), glm::vec2(1.0f));
  pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
  runtime_.input().set_screen_size(pixels.x, pixels.y);
}

void DeviceInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handle_key(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      handle_mouse(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      handle_finger(event.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
      handle_controller(event);
      break;
    default:
      break;
  }
}

void DeviceInput::after_frame() {
  const auto before = fingers_.size();
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
  // The touch list is sent again only if a lifted finger was dropped; otherwise it has not changed
  // here.
  if (fingers_.size() != before) publish_touches();
}

void DeviceInput::handle_key(const SDL_KeyboardEvent& key, bool down) {
  const std::optional<Key> game_key = key_of(key.keysym.scancode);
  // A held key makes SDL repeat its key-down event; dropping the repeats leaves one key_down for
  // one press.
  if (!game_key || key.repeat) return;
  if (down) {
    runtime_.input().key_down(*game_key);
  } else {
    runtime_.input().key_up(*game_key);
  }
}

void DeviceInput::handle_mouse(const SDL_Event& event) {
  // Touch screens also send mouse events of their own; their fingers count already.
  if (event.button.which == SDL_TOUCH_MOUSEID) return;
  if (event.type == SDL_MOUSEMOTION) {
    // The mouse counts as a finger only while its left button is held, so hovering moves nothing.
    if (event.motion.state & SDL_BUTTON_LMASK)
      finger_move(kMouseFinger, from_window(event.motion.x, event.motion.y));
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT) return;
  const glm::vec2 at = from_window(event.button.x, event.button.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    finger_down(kMouseFinger, at);
  } else {
    finger_up(kMouseFinger, at);
  }
}

void DeviceInput::handle_finger(const SDL_TouchFingerEvent& finger) {
  // Touch positions come from 0 to 1 across the window, from its top-left corner.
  const glm::vec2 at{finger.x * pixels_.x, (1.0f - finger.y) * pixels_.y};
  if (finger.type == SDL_FINGERDOWN) {
    finger_down(finger.fingerId, at);
  } else if (finger.type == SDL_FINGERUP) {
    finger_up(finger.fingerId, at);
  } else {
    finger_move(finger.fingerId, at);
  }
}

void DeviceInput::handle_controller(const SDL_Event& event) {
  Input& input = runtime_.input();
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
    if (!controller) return;
    // The added event carries a device index but the removed event an instance id, so the map is
    // keyed by instance id for the removal to find its entry.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers_.count(id)) {
      SDL_GameControllerClose(controller);  // already open: SDL reports some devices twice
      return;
    }
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    input.connect_controller(name ? name : "Controller");
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    const auto found = controllers_.find(event.cdevice.which);
    if (found == controllers_.end()) return;
    // The name belongs to the open controller, so it is used before the controller is closed.
    const char* name = SDL_GameControllerName(found->second);
    input.disconnect_controller(name ? name : "Controller");
    SDL_GameControllerClose(found->second);
    controllers_.erase(found);
  } else {
    input.controller_button_down(event.cbutton.button);
  }
}

void DeviceInput::finger_down(SDL_FingerID source, glm::vec2 at) {
  // A press taken by an ad adds no finger, so the moves and release that follow find no match and
  // do nothing.
  if (ads_take_press(runtime_.state<AdService>(), at, pixels_)) return;
  // A source may press again before after_frame drops its lifted entry; removing that entry first
  // keeps one entry per source and frees its id.
  std::erase_if(fingers_, [&](const Finger& f) { return f.source == source; });
  int id = 0;
  // With ids 0 and 2 in the list, the search stops at 1. Lifted fingers still hold their ids.
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
    ++id;
  fingers_.push_back({source, id, at});
  publish_touches();
  pointer_.press(id, at, pixels_);
}

void DeviceInput::finger_move(SDL_FingerID source, glm::vec2 at) {
  for (Finger& finger : fingers_) {
    if (finger.source != source || finger.lifted) continue;
    finger.at = at;
    publish_touches();
    pointer_.move(finger.id, at, pixels_);
  }
}

void DeviceInput::finger_up(SDL_FingerID source, glm::vec2 at) {
  for (Finger& finger : fingers_) {
    if (finger.source != source || finger.lifted) continue;
    // Marked rather than erased, and no new touch list is sent, so a quick tap is still there when
    // the frame runs.
    finger.lifted = true;
    pointer_.release(finger.id, at, pixels_);
  }
}

void DeviceInput::publish_touches() {
  std::vector<TouchRecord> touches;
  for (const Finger& finger : fingers_)
    touches.push_back({finger.id, finger.at});
  runtime_.input().set_touches(std::move(touches));
}

glm::vec2 DeviceInput::from_window(int x, int y) const {
  const glm::vec2 ratio = pixels_ / window_units_;
  // Mouse y runs down from the top, so it is flipped after scaling. With a 1280x720 window of
  // 2560x1440 pixels, (100, 50) becomes (200, 1340).
  return {static_cast<float>(x) * ratio.x, pixels_.y - static_cast<float>(y) * ratio.y};
}

}  // namespace trackpaws
