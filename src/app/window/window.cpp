#include "app/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "app/bots/autoplay.h"
#include "app/bots/tap_bot.h"
#include "app/options/game_start.h"
#include "app/options/race_start.h"
#include "app/progress_on_exit.h"
#include "app/scenario/script_references.h"
#include "app/window/window_loop.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kStartScene = "loading";
constexpr std::string_view kRaceScene = "GamePlay";

// The scene to open with, or why there is none.
std::string opening_scene(Runtime& runtime, const Options& options, const WindowOptions& window,
                          const std::optional<fs::path>& folder) {
  const std::string where = folder ? " in " + folder->string() : " (no scenes folder)";
  if (window.scene) {
    if (!runtime.scenes().has_scene(*window.scene))
      throw OptionError("--scene: no scene \"" + *window.scene + "\"" + where);
    return *window.scene;
  }
  if (window.race) {
    if (!runtime.scenes().has_scene(kRaceScene)) {
      throw OptionError("--race: no scene \"" + std::string(kRaceScene) + "\"" + where);
    }
    prepare_race(runtime, options.race);
    return std::string(kRaceScene);
  }
  if (runtime.scenes().has_scene(kStartScene)) {
    if (const auto missing = missing_flow_scene(runtime))
      throw OptionError("the game has no scene \"" + *missing + "\"" + where);
    return std::string(kStartScene);
  }
  if (folder) {
    if (auto first = register_first_scene_file(runtime, *folder)) return *first;
  }
  throw OptionError("no scene to start with" + where);
}
// Presses the buttons and toggles of --press, each once its time has come, as a tap would.
class TimedPresses {
 public:
  TimedPresses(Runtime& runtime, std::vector<WindowOptions::Press> presses, std::ostream& err)
      : runtime_(runtime), presses_(std::move(presses)), err_(err) {
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
  }

  void before_frame() {
    while (next_ < presses_.size() && runtime_.clock().unscaled_time >= presses_[next_].at)
      press(presses_[next_++].reference);
  }

 private:
  // A reference to nothing ends the run, as a mistyped option would.
  void press(const std::string& reference) {
    SceneObject* object = nullptr;
    try {
      object = &object_at(runtime_, reference);
    } catch (const std::runtime_error& e) {  // a malformed reference or one to nothing
      throw OptionError("--press: " + std::string(e.what()));
    }
    auto* button = object->get_component<UiButton>();
    auto* toggle = object->get_component<UiToggle>();
    if (!button && !toggle) throw OptionError("--press: no button or toggle on " + reference);
    if (!(button ? button->click() : toggle->click()))
      err_ << "trackpaws: --press " << reference << " did nothing (inactive or locked)\n";
  }

  Runtime& runtime_;
  std::vector<WindowOptions::Press> presses_;
  std::ostream& err_;
  std::size_t next_ = 0;
};
// A `--race` whose runner or opponent the race has no model of ends the run once the race has
// loaded, as the headless race does, and the name is not kept as the player's equipment.
class RaceNamesCheck {
 public:
  RaceNamesCheck(Runtime& runtime, const RaceChoice& race)
      : runtime_(runtime),
        race_(race),
        runner_before_(runtime.preferences().get_string(keys::EquipedItem)),
        opponent_before_(runtime.preferences().get_string(keys::EquipedOpponent)) {}

  void before_frame() {
    if (checked_ || !find_game_manager(runtime_)) return;
    checked_ = true;
    if (const auto unknown = unknown_runner(runtime_, race_)) {
      runtime_.preferences().set_string(keys::EquipedItem, runner_before_);
      runtime_.preferences().set_string(keys::EquipedOpponent, opponent_before_);
      throw OptionError(*unknown);
    }
  }

 private:
  Runtime& runtime_;
  RaceChoice race_;
  std::string runner_before_, opponent_before_;
  bool checked_ = false;
};
}  // namespace

int run_window(const Options& options, const WindowOptions& window, std::ostream& out,
               std::ostream& err) {
  // At the screen the player closes the full-screen ads, unless told otherwise.
  std::optional<GameStart> game =
      start_game(options, err, {[&out](std::string_view line) { out << line << '\n'; }},
                 {{"all", "user", "player"}});
  if (!game) return 2;
  Runtime& runtime = *game->runtime;
  const std::optional<fs::path>& folder = game->scenes;
  runtime.state<HostServices>().set_desktop_opener(true);
  if (folder) register_scene_folder(runtime, *folder);
  std::optional<RaceNamesCheck> race_names;
  if (window.race) race_names.emplace(runtime, options.race);
  std::string scene;
  try {
    scene = opening_scene(runtime, options, window, folder);
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  TimedPresses presses(runtime, window.presses, err);
  // With --autoplay the bot plays the race on screen, as --headless --autoplay plays it unseen.
  std::optional<TapBot> bot;
  if (options.autoplay) bot.emplace(runtime, options.tap_rate);
  return status_after_saving(runtime,
                             run_window_loop(runtime, scene, window, options.dt, out, err, [&] {
                               if (race_names) race_names->before_frame();
                               presses.before_frame();
                               if (bot) bot->before_frame();
                             }));
}

}  // namespace trackpaws
