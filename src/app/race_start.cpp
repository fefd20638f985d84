#include "app/race_start.h"

#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"

namespace trackpaws {

namespace {
// What the main menu writes on a fresh installation and every time it opens.
void write_first_play_defaults(Preferences& prefs) {
  if (prefs.get_int("First Play", 0) == 0) {
    prefs.set_int("Sound", 1);
    prefs.set_int("Music", 1);
    prefs.set_int("Cash", 1000);
    prefs.set_int("First Play", 1);
    prefs.set_int("Level", 1);
  }
  if (prefs.get_int("Level Number", 0) == 0) prefs.set_int("Level Number", 1);
  if (prefs.get_int("Level Completed", 0) == 0) prefs.set_int("Level Completed", 2);
}
}  // namespace

void prepare_race(Runtime& runtime, const RaceChoice& race) {
  Preferences& prefs = runtime.preferences();
  write_first_play_defaults(prefs);
  runtime.state<RaceModeState>().raceMode = race.mode;
  prefs.set_string("Race Mode", race.mode);
  prefs.set_int(race.mode == "Tournament" ? "Level" : "Level Number", race.level);
  prefs.set_string("EquipedItem", race.runner);
  prefs.set_string("EquipedOpponent", race.opponent);
}

}  // namespace trackpaws
