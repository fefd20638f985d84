/*
 * Parses the command line in two passes, turns down combinations that don't go together with
 * status 2, and starts either the headless run or the window.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "app/headless.h"
#include "app/options.h"
#include "app/window.h"
#include "app/window_options.h"

int main(int argc, char** argv) {
  using namespace trackpaws;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  SplitArguments split;
  Options options;
  try {
    // The window's options come out first; the general parser gets only what is left.
    split = split_window_options(args);
    options = parse_options(split.rest);
  } catch (const OptionError& e) {
    std::cerr << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  // Comes before the combination checks, so help is printed even beside options that would clash.
  if (options.help) {
    std::cout << usage_text() << window_usage_text();
    return 0;
  }
  if (options.headless) {
    if (split.window.any()) {
      std::cerr << "trackpaws: the window's options don't go with --headless\n";
      return 2;
    }
    return run_headless(options, std::cin, std::cout, std::cerr);
  }
  // From here on the run is in the window.
  if (options.script) {
    std::cerr << "trackpaws: --script runs with --headless\n";
    return 2;
  }
  if (options.autoplay && !split.window.race) {
    std::cerr << "trackpaws: in the window, --autoplay plays a --race\n";
    return 2;
  }
  return run_window(options, split.window, std::cout, std::cerr);
}
