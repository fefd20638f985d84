#pragma once

namespace trackpaws {

class Runtime;

// Registers the race's component types (gameManager, UIController, checkTrigger, FinishTrigger)
// and the runner release every PathMover carries.
void install_race(Runtime& runtime);

}  // namespace trackpaws
