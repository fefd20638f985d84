#pragma once

// The props' and the practice ride's installer.

namespace trackpaws {

class Runtime;

// Registers the scenery props (AnimationsController, playRandomSound, LimitRotation,
// Drawgismoz) and the practice ride's types (RapidInputDemo, RiderSwitches, PracticeRideEnd).
void install_ride_and_props(Runtime& runtime);

}  // namespace trackpaws
