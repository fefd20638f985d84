#pragma once

// The driver's own commands and printable values, and what they share.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trackpaws {

class ScenarioDriver;
using Json = nlohmann::json;

// Preferences, race mode, seed, dt, frames, scenes, fields, buttons and handlers.
void add_game_commands(ScenarioDriver& driver);
// Touches, keys, controllers, screen size and platform, and printing what the game saw of them.
void add_input_commands(ScenarioDriver& driver);
// The ad network's behaviour, the player closing a full-screen ad or tapping a banner, and what
// the screen shows of the ads.
void add_ad_commands(ScenarioDriver& driver);
// Everything `print` and `expect` read.
void add_printables(ScenarioDriver& driver);
// What sound sources and path movers are doing.
void add_component_printables(ScenarioDriver& driver);

// Compact JSON on one line, as prints show it.
std::string json_text(const Json& value);
// A value written as JSON in a script; `what` names it in the error.
Json parse_json(std::string_view text, std::string_view what);

}  // namespace trackpaws
