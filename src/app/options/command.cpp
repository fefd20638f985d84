/*
 * Turns arguments into one of three outcomes: usage text, a headless run, or a call to the
 * caller's window starter, whose status is passed on. Errors in the options return 2 before
 * anything starts.
 */
#include "app/options/command.h"

#include <iostream>

#include "app/headless/headless.h"

namespace trackpaws {

int run_command(const std::vector<std::string_view>& args, const WindowStarter& start_window) {
  SplitArguments split;
  Options options;
  try {
    // Both parsers sit in one try, so an OptionError from either is reported the same way.
    split = split_window_options(args);
    options = parse_options(split.rest);
  } catch (const OptionError& e) {
    std::cerr << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << usage_text() << window_usage_text();
    return 0;
  }
  if (options.headless) {
    // Names the first window option given, so the message points at what to remove.
    if (!split.given.empty()) {
      std::cerr << "trackpaws: " << split.given.front()
                << " is a window option; it doesn't go with --headless\n";
      return 2;
    }
    return run_headless(options, std::cin, std::cout, std::cerr);
  }
  if (options.script) {
    std::cerr << "trackpaws: --script runs with --headless\n";
    return 2;
  }
  // Tested before autoplay, so a season without --headless gets this message rather than the one
  // about --race.
  if (options.season > 0) {
    std::cerr << "trackpaws: --season plays without a window: add --headless\n";
    return 2;
  }
  if (options.autoplay && !split.window.race) {
    std::cerr << "trackpaws: in the window, --autoplay plays a --race\n";
    return 2;
  }
  return start_window(options, split.window);
}

}  // namespace trackpaws
