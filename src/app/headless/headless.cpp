#include "app/headless/headless.h"

#include <ostream>
#include <sstream>

#include "app/bots/autoplay.h"
#include "app/bots/balance.h"
#include "app/bots/season.h"
#include "app/headless/demo.h"
#include "app/options/game_start.h"
#include "app/progress_on_exit.h"
#include "app/scenario/scenario_driver.h"
#include "platform/base/json_text.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

int run_script(ScenarioDriver& driver, const std::string& script, std::istream& standard_input,
               std::ostream& err) {
  if (script == "-") return driver.run(standard_input, "<stdin>");
  std::istringstream text;
  try {
    text.str(read_text_file(script));
  } catch (const TextFileError& e) {
    err << "trackpaws: --script: cannot read " << script << ": " << e.what() << '\n';
    return ScenarioDriver::kBrokenScript;
  }
  return driver.run(text, script);
}

// The scenes' plans are plain data, thousands of small pieces; a headless run is over when its
// process is, so the last run's folder is kept for the system to take back at exit instead of
// being freed piece by piece. Its runtime, and every destroy handler, still goes the usual way.
const SceneFolder& kept_scene_folder(const fs::path& folder) {
  static const SceneFolder* last_run = nullptr;
  delete last_run;
  last_run = new SceneFolder(folder);
  return *last_run;
}
}  // namespace

int run_headless(const Options& options, std::istream& standard_input, std::ostream& out,
                 std::ostream& err) {
  if (options.balance) return run_balance_command(options, out, err);
  std::optional<GameStart> game = start_game(options, err);
  if (!game) return ScenarioDriver::kBrokenScript;
  Runtime& runtime = *game->runtime;
  const std::optional<fs::path>& folder = game->scenes;
  if (folder) kept_scene_folder(*folder).register_in(runtime);
  // The bot's run says its result in one line; the game's log shows under scripts only.
  if (options.autoplay && options.season > 0)
    return status_after_saving(runtime, run_season(runtime, options, out));
  if (options.autoplay) return status_after_saving(runtime, run_autoplay(runtime, options, out));
  ScenarioDriver driver(runtime, out, options.dt);
  if (options.script)
    return status_after_saving(runtime, run_script(driver, *options.script, standard_input, err));
  return status_after_saving(runtime, run_demo(driver, folder));
}

}  // namespace trackpaws
