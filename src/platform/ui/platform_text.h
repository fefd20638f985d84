#pragma once

// PlatformText: a hint worded for touch screens or desktops.

#include <string>

#include "platform/core/component.h"

namespace trackpaws {

// Words its object's UiText for the platform the game runs on, each time it is shown: a hint
// says "tap" on a touch screen and names the key on a desktop.
class PlatformText : public Component {
 public:
  std::string touchText;
  std::string desktopText;

 protected:
  void on_activated() override;
};

}  // namespace trackpaws
