#pragma once

// The start-up both hosts share: runtime, game and ad network from the options.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "app/options/options.h"
#include "platform/base/debug_log.h"
#include "platform/core/runtime.h"

namespace trackpaws {

// A game as both hosts start it, before any scene is registered or loaded.
struct GameStart {
  std::optional<std::filesystem::path> scenes;  // the scene files' folder, if there is one
  std::unique_ptr<Runtime> runtime;
};

// Builds the runtime the options describe, with `log_sinks` hearing the log from its first line,
// installs the game, says the player's notices on `err` and sets the ad network: the host's
// `host_ad_settings` first, the options' own over them. Options that can't be used are said on
// `err` and give no game.
std::optional<GameStart> start_game(const Options& options, std::ostream& err,
                                    std::vector<DebugLog::Sink> log_sinks = {},
                                    const std::vector<AdSetting>& host_ad_settings = {});

}  // namespace trackpaws
