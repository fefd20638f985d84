/*
 * Keeps two rider switches in step with the stored preferences and opens the end panel when the
 * ride is over. Other code reads the switches back through the same keys, where 1 means on.
 */
#include "racers/practice_ride.h"

#include "platform/core/runtime.h"
#include "platform/paths/path_mover.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
void show_stored(UiToggle* toggle, Preferences& prefs, std::string_view key) {
  // Set directly: showing the stored value is not a change to write back.
  if (toggle) toggle->isOn = prefs.get_int(key, 0) == 1;
}

void store(const UiToggle* toggle, Preferences& prefs, std::string_view key) {
  if (toggle) prefs.set_int(key, toggle->isOn ? 1 : 0);
}
}  // namespace

void RiderSwitches::on_created() {
  show_stored(RaceToggle, runtime().preferences(), keys::Race);
  show_stored(CyclingToggle, runtime().preferences(), keys::Cycling);
}

void RiderSwitches::RaceSwitch() {
  store(RaceToggle, runtime().preferences(), keys::Race);
}

void RiderSwitches::CyclingSwitch() {
  store(CyclingToggle, runtime().preferences(), keys::Cycling);
}

void PracticeRideEnd::on_tick() {
  if (!Ride || !Ride->is_complete()) return;
  set_active(EndPanel, true);
  // Disabling itself makes this a one-time action; otherwise the panel would be activated again
  // every frame.
  set_enabled(false);
}

}  // namespace trackpaws
