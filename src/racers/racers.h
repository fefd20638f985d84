#pragma once

namespace trackpaws {

class Runtime;

// Registers the racers' component types (DogController, moveToPoint) with their fields,
// handlers and routines.
void install_racers(Runtime& runtime);

}  // namespace trackpaws
