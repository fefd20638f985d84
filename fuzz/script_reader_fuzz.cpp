// Feeds each input to the scenario driver as a script, from the folder of the project's own
// scenarios so their fixtures load, over a fresh runtime with the game's types installed. A broken
// line must stop the script with status 2; a crash or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/scenario/scenario_driver.h"
#include "game.h"
#include "platform/core/runtime.h"

namespace {
// Lines that ask for many frames make an input slow, not wrong: such inputs are passed over
// so the fuzzer spends its time on the reader.
bool asks_for_long_play(std::string_view script) {
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    const bool timed = command == "frames" || command == "seconds";
    if ((timed && argument.size() > 2) || (command == "dt" && argument.size() > 3)) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  if (asks_for_long_play(script)) return 0;
  trackpaws::Runtime rt;
  std::ostringstream out;
  trackpaws::ScenarioDriver driver(rt, out);
  trackpaws::install_game(rt);
  std::istringstream in{std::string(script)};
  const int status =
      driver.run(in, std::string(TRACKPAWS_SOURCE_DIR) + "/tests/scenarios/fuzz.txt");
  if (status < 0 || status > trackpaws::ScenarioDriver::kBrokenScript) __builtin_trap();
  return 0;
}
