#include "app/race_start.h"

#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "progress/preference_keys.h"

namespace trackpaws {

void prepare_race(Runtime& runtime, const RaceChoice& race) {
  Preferences& prefs = runtime.preferences();
  write_first_play_defaults(prefs);
  runtime.state<RaceModeState>().raceMode = race.mode;
  prefs.set_string(keys::RaceMode, race.mode);
  // Tournament and quick-race levels have separate keys; writing one leaves the other as it was.
  prefs.set_int(race.mode == race_modes::Tournament ? keys::Level : keys::LevelNumber, race.level);
  prefs.set_string(keys::EquipedItem, race.runner);
  prefs.set_string(keys::EquipedOpponent, race.opponent);
  // A run straight into a race has skipped the menus; it skips the first race's tutorial too.
  prefs.set_int(keys::GameStart, 1);
}

}  // namespace trackpaws
