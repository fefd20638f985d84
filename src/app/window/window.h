#pragma once

// The window host: the game in an SDL window.

#include <iosfwd>

#include "app/options/options.h"
#include "app/options/window_options.h"

namespace trackpaws {

// Runs the game in an SDL window: the same runtime and scene files as the headless host, drawn
// with OpenGL, played with the keyboard, mouse, touch and game controllers, heard through
// OpenAL. It starts at the "loading" scene (or, without one, the first scene file), or with
// --race in "GamePlay". The game runs in frames of the fixed --dt, as headless runs do, as many
// as the display's time calls for; a screenshot run plays one per displayed frame, so its
// picture shows the same moment every time.
// Returns 0 once the window closes or the screenshot is saved, 1 when no window can be opened
// (no display: the message points to --headless), 2 for bad options or scene files.
int run_window(const Options& options, const WindowOptions& window, std::ostream& out,
               std::ostream& err);

}  // namespace trackpaws
