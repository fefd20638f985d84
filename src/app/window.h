#pragma once

#include <iosfwd>

#include "app/options.h"
#include "app/window_options.h"

namespace trackpaws {

// Runs the game in an SDL window: the same runtime and scene files as the headless host, drawn
// with OpenGL, played with the keyboard, mouse, touch and game controllers, heard through
// OpenAL. It starts at the "loading" scene (or, without one, the first scene file), or with
// --race in "GamePlay". Frames take the measured time, capped at 0.1 s; a screenshot run takes
// the fixed --dt instead, so its picture shows the same moment every time.
// Returns 0 once the window closes or the screenshot is saved, 1 when no window can be opened
// (no display: the message points to --headless), 2 for bad options or scene files.
int run_window(const Options& options, const WindowOptions& window, std::ostream& out,
               std::ostream& err);

}  // namespace trackpaws
