#pragma once

// UiChoice: marks a button as one choice among several, picked out while it is the stored one.

#include <string>

#include "platform/core/component.h"

namespace trackpaws {

class Preferences;
class SceneObject;

// On the object of a button that stores a choice (a race mode, a level): the button is drawn
// highlighted while the preference `key` holds this choice, the text `text` when it has one,
// else the number `number`. A choice that counts only once it is made in this run (a race mode,
// which the game does not read back) names in `shownWith` what making it brings up, such as the
// panel's Next, and is highlighted only while that is active.
class UiChoice : public Component {
 public:
  std::string key;
  std::string text;
  int number = 0;
  SceneObject* shownWith = nullptr;

  bool chosen(Preferences& preferences) const;
};

}  // namespace trackpaws
