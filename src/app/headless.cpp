/*
 * Builds a runtime from the options, installs the game and any scene folder in it, then hands it
 * to the bot, a script or the demonstration, whose status becomes the run's.
 */
#include "app/headless.h"

#include <fstream>
#include <ostream>

#include "app/autoplay.h"
#include "app/demo.h"
#include "app/scenario_driver.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

int run_script(ScenarioDriver& driver, const std::string& script, std::istream& standard_input,
               std::ostream& err) {
  if (script == "-") return driver.run(standard_input, "<stdin>");
  std::ifstream file(script);
  if (!file) {
    err << "trackpaws: --script: cannot read " << script << '\n';
    return ScenarioDriver::kBrokenScript;
  }
  return driver.run(file, script);
}
}  // namespace

int run_headless(const Options& options, std::istream& standard_input, std::ostream& out,
                 std::ostream& err) {
  std::optional<fs::path> folder;
  try {
    // Settled before the runtime is built, so a bad folder option ends the run with a message and
    // nothing started.
    folder = scenes_folder(options);
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return ScenarioDriver::kBrokenScript;
  }
  Runtime runtime(runtime_options(options));
  // Declared after the runtime it drives, so it is destroyed first.
  ScenarioDriver driver(runtime, out, options.dt);
  install_game(runtime);
  if (folder) register_scene_folder(runtime, *folder);
  // The order decides: autoplay wins over a script when both are given, and the demonstration is
  // what remains.
  if (options.autoplay) return run_autoplay(runtime, options, out);
  if (options.script) return run_script(driver, *options.script, standard_input, err);
  return run_demo(driver, folder);
}

}  // namespace trackpaws
