#pragma once

// The headless host: scripts, bots and the demonstration without a window.

#include <iosfwd>

#include "app/options/options.h"

namespace trackpaws {

// Runs the game without a window: under the script of `options` (standard input for "-"), or
// the demonstration without one. Returns the exit status; output goes to `out`, problems with
// the options or files to `err`.
int run_headless(const Options& options, std::istream& standard_input, std::ostream& out,
                 std::ostream& err);

}  // namespace trackpaws
