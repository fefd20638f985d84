/*
 * Decides whether a button's choice is the stored one; an empty key or an inactive `shownWith`
 * rules it out before the preference is read.
 */
#include "platform/ui/ui_choice.h"

#include "platform/core/scene_object.h"
#include "platform/store/preferences.h"

namespace trackpaws {

bool UiChoice::chosen(Preferences& preferences) const {
  if (key.empty()) return false;
  if (shownWith != nullptr && !shownWith->active_in_hierarchy()) return false;
  if (!text.empty()) return preferences.get_string(key) == text;
  return preferences.get_int(key) == number;
}

}  // namespace trackpaws
