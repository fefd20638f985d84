#pragma once

// StateAnimator: named booleans that drive a model's animation states.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace trackpaws {

// Named true/false parameters that drive a model's animation states ("isRunning"). Scene field:
// `parameters`, the names it has; when the list is empty any name may be set, otherwise setting
// an unlisted one is refused with a log line, so a misspelt name shows.
class StateAnimator : public Component {
 public:
  std::vector<std::string> parameters;

  void set_bool(std::string_view name, bool value);
  // False for a parameter never set.
  bool get_bool(std::string_view name) const;

 private:
  std::map<std::string, bool, std::less<>> values_;
};

}  // namespace trackpaws
