/*
 * Reads the sound and music switches and seeds the store's starting values.
 */
#include "shared/preference_keys.h"

#include "platform/store/preferences.h"

namespace trackpaws {

bool sound_on(Preferences& prefs) {
  return prefs.get_int(keys::Sound, 0) == 1;
}

bool music_on(Preferences& prefs) {
  return prefs.get_int(keys::Music, 0) == 1;
}

void write_first_play_defaults(Preferences& prefs) {
  // The block sets FirstPlay to 1 itself, so later calls skip it and leave the player's Cash and
  // switches as they are.
  if (prefs.get_int(keys::FirstPlay, 0) == 0) {
    prefs.set_int(keys::Sound, 1);
    prefs.set_int(keys::Music, 1);
    prefs.set_int(keys::Cash, 1000);
    prefs.set_int(keys::FirstPlay, 1);
    prefs.set_int(keys::Level, 1);
  }
  if (prefs.get_int(keys::LevelNumber, 0) == 0) prefs.set_int(keys::LevelNumber, 1);
  if (prefs.get_int(keys::LevelCompleted, 0) == 0) prefs.set_int(keys::LevelCompleted, 2);
}

}  // namespace trackpaws
