#pragma once

#include <iosfwd>

#include "app/options.h"

namespace trackpaws {

class Runtime;

// Plays one race of `options.race` with a bot that taps as a phone player would, then prints
//   race: mode=M level=N runner=R result=won|lost position=P laps=L/T time-used=S cash=A->B
// Returns 0 once the race is decided, 1 when it is not decided within an hour of game time.
int run_autoplay(Runtime& runtime, const Options& options, std::ostream& out);

}  // namespace trackpaws
