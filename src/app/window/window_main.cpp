// The window front end's entry point.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/options/command.h"
#include "app/window/window.h"

// The window front end, started by `trackpaws` for every run that opens a window.
int main(int argc, char** argv) {
  using namespace trackpaws;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return run_command(args, [](const Options& options, const WindowOptions& window) {
    return run_window(options, window, std::cout, std::cerr);
  });
}
