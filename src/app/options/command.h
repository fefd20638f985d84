#pragma once

// The command line run: headless, or the window.

#include <functional>
#include <string_view>
#include <vector>

#include "app/options/options.h"
#include "app/options/window_options.h"

namespace trackpaws {

// Opens the window for a command line that asks for one; returns the process's exit status.
using WindowStarter = std::function<int(const Options&, const WindowOptions&)>;

// The `trackpaws` command: reads the options, answers --help, runs a headless game itself and
// hands a window run to `start_window`. Returns the process's exit status.
int run_command(const std::vector<std::string_view>& args, const WindowStarter& start_window);

}  // namespace trackpaws
