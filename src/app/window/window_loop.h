#pragma once

// The window's frame loop: events, frames, drawing and screenshots.

#include <functional>
#include <iosfwd>
#include <string>

#include "app/options/window_options.h"

namespace trackpaws {

class Runtime;

// Opens the window for `runtime`, loads `scene` and runs frames until the window is closed, the
// game quits, or the screenshot is saved. The game runs in frames of `fixed_dt`, as many as the
// display's time calls for (run_frame_loop); `before_frame`, when set, runs before every game
// frame (a bot playing in the window); an OptionError it throws ends the run with status 2.
// Returns the exit status as run_window does.
int run_window_loop(Runtime& runtime, const std::string& scene, const WindowOptions& window,
                    double fixed_dt, std::ostream& out, std::ostream& err,
                    const std::function<void()>& before_frame = {});

}  // namespace trackpaws
