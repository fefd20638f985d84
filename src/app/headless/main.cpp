// The headless executable's entry point.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/headless/front_end.h"
#include "app/options/command.h"

// The headless core: it links no window, GL or sound library, so a headless run starts fast; a
// window run becomes the front end's process.
int main(int argc, char** argv) {
  using namespace trackpaws;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return run_command(args, [argv](const Options&, const WindowOptions&) {
    return exec_window_front_end(argv, std::cerr);
  });
}
