#pragma once

// UiChoice: marks a button as one choice among several, picked out while it is the stored one.

#include <string>

#include "platform/core/component.h"

namespace trackpaws {

class Preferences;

// On the object of a button that stores a choice (a race mode, a level): the button is drawn
// highlighted while the preference `key` holds this choice, the text `text` when it has one,
// else the number `number`.
class UiChoice : public Component {
 public:
  std::string key;
  std::string text;
  int number = 0;

  bool chosen(Preferences& preferences) const;
};

}  // namespace trackpaws
