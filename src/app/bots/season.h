#pragma once

// The season bot: quick races played through the menus, as a player does.

#include <iosfwd>

#include "app/options/options.h"

namespace trackpaws {

class Runtime;

// `--autoplay --season N`: N quick races played as a player plays them, through the splash, the
// menu and the shops by their buttons, buying and equipping the dearest runner the cash allows,
// tapping at `options.tap_rate` (jittered). Won, it goes on to the next level; lost or at the end
// of the series, back to the menu and the shops. One line per race, then a summary:
//   season: N races, W won, cash earned E, spent S, A->B, runners owned: ...
// Returns 0 when every race was decided, 1 when one was not, 2 when the menu did not open.
int run_season(Runtime& runtime, const Options& options, std::ostream& out);

}  // namespace trackpaws
