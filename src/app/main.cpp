#include <iostream>
#include <string_view>
#include <vector>

#include "app/headless.h"
#include "app/options.h"

int main(int argc, char** argv) {
  using namespace trackpaws;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  try {
    options = parse_options(args);
  } catch (const OptionError& e) {
    std::cerr << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << usage_text();
    return 0;
  }
  if (!options.headless) {
    std::cerr << "trackpaws: this build has no window yet; run it with --headless\n";
    return 2;
  }
  return run_headless(options, std::cin, std::cout, std::cerr);
}
