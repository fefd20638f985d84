#pragma once

// The racers' installer.

namespace trackpaws {

class Runtime;

// Registers the racers' component types (DogController, moveToPoint) with their fields,
// handlers and routines, and the runner release every PathMover carries.
void install_racers(Runtime& runtime);

}  // namespace trackpaws
