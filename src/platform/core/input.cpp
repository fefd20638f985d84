/*
 * Gathers what the host reports and copies it, at each snapshot, into the state the game reads.
 * Touches and held keys last until the host changes them, while presses are used up by one
 * snapshot. Controllers and screen size skip the snapshot and change at once.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace trackpaws {

void Input::key_down(Key key) {
  raw_held_[index(key)] = true;
  raw_downs_[index(key)] = true;
}

void Input::connect_controller(std::string name) {
  controllers_.push_back({std::move(name)});
}

void Input::disconnect_controller(const std::string& name) {
  // Two pads of the same make share a name: unplugging one leaves the other connected.
  const auto found = std::find_if(controllers_.begin(), controllers_.end(),
                                  [&](const GameController& c) { return c.name == name; });
  if (found != controllers_.end()) controllers_.erase(found);
}

void Input::controller_button_down(int button) {
  // Presses with no controller connected are dropped.
  if (button >= 0 && button < kControllerButtons && !controllers_.empty()) {
    raw_buttons_[static_cast<size_t>(button)] = true;
  }
}

void Input::set_screen_size(int width, int height) {
  screen_width_ = std::max(width, 1);
  screen_height_ = std::max(height, 1);
}

void Input::snapshot() {
  touches_ = raw_touches_;
  held_ = raw_held_;
  pressed_ = raw_downs_;
  // Cleared once copied, so a press counts for one frame even while the key stays held.
  raw_downs_.fill(false);
  buttons_ = raw_buttons_;
  raw_buttons_.fill(false);
}

bool Input::controller_button_pressed(int button) const {
  return button >= 0 && button < kControllerButtons && buttons_[static_cast<size_t>(button)];
}

}  // namespace trackpaws
