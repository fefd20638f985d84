/*
 * Prepares the game for a window and runs its loop. It finds the scenes folder, builds the
 * runtime, installs the game, registers the scenes and picks the one to open, then enters the
 * loop, with a bot tapping before each frame if autoplay is on. A bad folder or no usable scene
 * prints the reason to err and returns 2 before the loop starts.
 */
#include "app/window.h"

#include <SDL.h>

#include <ostream>

#include "app/race_start.h"
#include "app/tap_bot.h"
#include "app/window_loop.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kStartScene = "loading";
constexpr std::string_view kRaceScene = "GamePlay";

// The scene to open with, or why there is none.
std::string opening_scene(Runtime& runtime, const Options& options, const WindowOptions& window,
                          const std::optional<fs::path>& folder) {
  const std::string where = folder ? " in " + folder->string() : " (no scenes folder)";
  if (window.race) {
    if (!runtime.scenes().has_scene(kRaceScene)) {
      throw OptionError("--race: no scene \"" + std::string(kRaceScene) + "\"" + where);
    }
    // Prepared only once the race scene is known to exist.
    prepare_race(runtime, options.race);
    return std::string(kRaceScene);
  }
  if (runtime.scenes().has_scene(kStartScene)) return std::string(kStartScene);
  if (folder) {
    // Without a "loading" scene, the folder's first scene file serves instead; if there is none,
    // the error below is thrown.
    if (auto first = register_first_scene_file(runtime, *folder)) return *first;
  }
  throw OptionError("no scene to start with" + where);
}
}  // namespace

int run_window(const Options& options, const WindowOptions& window, std::ostream& out,
               std::ostream& err) {
  std::optional<fs::path> folder;
  try {
    folder = scenes_folder(options);
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  Runtime runtime(runtime_options(options));
  runtime.log().add_sink([&out](std::string_view line) { out << line << '\n'; });
  install_game(runtime);
  runtime.state<HostServices>().set_desktop_opener(true);
  // Must come before opening_scene, which looks among the registered scenes.
  if (folder) register_scene_folder(runtime, *folder);
  std::string scene;
  try {
    scene = opening_scene(runtime, options, window, folder);
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  if (!options.autoplay) return run_window_loop(runtime, scene, window, options.dt, out, err);
  // The bot plays the race on screen, as --headless --autoplay plays it unseen.
  TapBot bot(runtime, options.tap_rate);
  // The callback refers to the local bot, which lives until the loop returns.
  return run_window_loop(runtime, scene, window, options.dt, out, err,
                         [&bot] { bot.before_frame(); });
}

}  // namespace trackpaws
