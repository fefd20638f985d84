#pragma once

// The game's installer: every engine and game type a runtime needs to run Trackpaws.

namespace trackpaws {

class Runtime;

// Makes a runtime ready to run Trackpaws: the engine's types, the game's types and its scenes.
void install_game(Runtime& runtime);

}  // namespace trackpaws
