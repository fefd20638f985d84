/*
 * Stores named flags, checking each write against the listed parameters; reads are not checked and
 * give false for unknown names.
 */
#include "platform/media/state_animator.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace trackpaws {

void StateAnimator::set_bool(std::string_view name, bool value) {
  const bool listed = parameters.empty() ||
                      std::find(parameters.begin(), parameters.end(), name) != parameters.end();
  // Returns before the write, so a refused name leaves no entry behind in values_.
  if (!listed) {
    runtime().log().write("StateAnimator on \"" + object().name() + "\" has no parameter \"" +
                          std::string(name) + "\"");
    return;
  }
  values_.insert_or_assign(std::string(name), value);
}

bool StateAnimator::get_bool(std::string_view name) const {
  const auto found = values_.find(name);
  return found != values_.end() && found->second;
}

}  // namespace trackpaws
