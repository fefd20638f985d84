#pragma once

// The race folder's installer.

namespace trackpaws {

class Runtime;

// Registers the race's component types (gameManager, UIController, checkTrigger, FinishTrigger).
void install_race(Runtime& runtime);

}  // namespace trackpaws
