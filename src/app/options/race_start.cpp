/*
 * Moves a race choice into the stored progress and back out of it, with both directions using the
 * same preference keys. The level has two keys, one for tournaments and one shared by the other
 * modes, so the mode must be known before the level is read or written.
 */
#include "app/options/race_start.h"

#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace trackpaws {

void prepare_race(Runtime& runtime, const RaceChoice& race) {
  Preferences& prefs = runtime.preferences();
  write_first_play_defaults(prefs);
  // The mode goes both into the live state and into the preferences, so the two agree.
  runtime.state<RaceModeState>().raceMode = race.mode;
  prefs.set_string(keys::RaceMode, text_of(race.mode));
  prefs.set_int(race.mode == GameMode::Tournament ? keys::Level : keys::LevelNumber, race.level);
  prefs.set_string(keys::EquipedItem, race.runner);
  prefs.set_string(keys::EquipedOpponent, race.opponent);
  // A run straight into a race has skipped the menus; it skips the first race's tutorial too.
  prefs.set_int(keys::GameStart, 1);
}

RaceChoice stored_race(Runtime& runtime, const RaceChoice& chosen, const RaceGiven& given) {
  Preferences& prefs = runtime.preferences();
  write_first_play_defaults(prefs);
  RaceChoice race = chosen;
  // A default-made choice supplies the fallbacks: level 1, "Husky" and "Tabby". The mode is not
  // read from the store; it stays the one in `chosen`.
  const RaceChoice free_ones;
  if (!given.level)
    race.level = prefs.get_int(race.mode == GameMode::Tournament ? keys::Level : keys::LevelNumber,
                               free_ones.level);
  if (!given.runner) race.runner = prefs.get_string(keys::EquipedItem);
  if (race.runner.empty()) race.runner = free_ones.runner;
  if (!given.opponent) race.opponent = prefs.get_string(keys::EquipedOpponent);
  if (race.opponent.empty()) race.opponent = free_ones.opponent;
  return race;
}

}  // namespace trackpaws
