#pragma once

// The game's installer: every engine and game type a runtime needs to run Trackpaws.

#include <optional>
#include <string>

namespace trackpaws {

class Runtime;

// Makes a runtime ready to run Trackpaws: the engine's types, the game's types and its scenes.
void install_game(Runtime& runtime);

// The first scene of the game's own flow (the splash, the menu, the race) that `runtime` has no
// scene for, or none: without it the game would stop half-way, so a host refuses to start.
std::optional<std::string> missing_flow_scene(Runtime& runtime);

}  // namespace trackpaws
