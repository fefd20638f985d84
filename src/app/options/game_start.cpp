/*
 * Turns parsed options into a running game in a fixed order. Options are checked before anything
 * is built, log sinks go into the settings the Runtime is constructed from, and the ad settings
 * wait until install_game has run on it.
 */
#include "app/options/game_start.h"

#include <ostream>

#include "game.h"
#include "platform/adservice/ad_service.h"

namespace trackpaws {

std::optional<GameStart> start_game(const Options& options, std::ostream& err,
                                    std::vector<DebugLog::Sink> log_sinks,
                                    const std::vector<AdSetting>& host_ad_settings) {
  GameStart game;
  RuntimeOptions made;
  try {
    game.scenes = scenes_folder(options);
    made = runtime_options(options);
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return std::nullopt;
  }
  for (DebugLog::Sink& sink : log_sinks)
    made.log_sinks.push_back(std::move(sink));
  game.runtime = std::make_unique<Runtime>(std::move(made));
  Runtime& runtime = *game.runtime;
  // The sink keeps `err` by reference, and the runtime goes back to the caller, so the stream must
  // outlive it.
  runtime.notices().add_sink(
      [&err](std::string_view notice) { err << "trackpaws: " << notice << std::endl; });
  install_game(runtime);
  AdService& network = runtime.state<AdService>();
  for (const AdSetting& setting : host_ad_settings)
    network.apply(setting, true);
  for (const AdSetting& setting : options.ad_network)
    network.apply(setting, true);
  return game;
}

}  // namespace trackpaws
