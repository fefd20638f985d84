#pragma once

// Going straight into a race, as the menu would have set it up.

#include "app/options/options.h"

namespace trackpaws {

class Runtime;

// Stores what the menu would have stored for `race` on the way to it (first-play defaults, the
// mode, the level, the equipped runner and opponent) and sets the race mode, so that loading
// "GamePlay" next starts that race.
void prepare_race(Runtime& runtime, const RaceChoice& race);

// The race the stored progress holds (after the first-play defaults), with the parts `given`
// taken from `chosen` instead: the mode's level, the equipped runner and opponent, or the free
// ones while nothing is equipped.
RaceChoice stored_race(Runtime& runtime, const RaceChoice& chosen, const RaceGiven& given);

}  // namespace trackpaws
