/*
 * Registers the ride and scenery components with the runtime's registry under text names. Each
 * entry ties a type to its fields, and where needed to the handlers and routines that are started
 * by name. The names are plain strings that the compiler does not check against their uses, so
 * both sides have to change together.
 */
#include "racers/ride_and_props.h"

#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/widgets.h"
#include "racers/ambient_props.h"
#include "racers/first_run.h"
#include "racers/practice_ride.h"
#include "racers/rapid_input_demo.h"

namespace trackpaws {

void install_ride_and_props(Runtime& runtime) {
  Registry& registry = runtime.registry();
  using A = AnimationsController;
  // "PlayAnims" must match the name on_start passes to invoke_repeating. The method is private,
  // and the friend declaration in the class is what lets this function take its address.
  registry.add<A>("AnimationsController")
      .field("animations", &A::animations)
      .field("anim", &A::anim)
      .field("index", &A::index)
      .handler("PlayAnims", &A::PlayAnims);
  registry.add<playRandomSound>("playRandomSound")
      .field("SoundFX", &playRandomSound::SoundFX)
      .field("aSource", &playRandomSound::aSource);
  // Registered without fields because the type has none; the entry makes its name known to the
  // registry.
  registry.add<LimitRotation>("LimitRotation");
  registry.add<Drawgismoz>("Drawgismoz");
  using R = RapidInputDemo;
  // accept_input starts "SlowDown" by this name. The movement, the current speed and the animator
  // are private and left out, as the component sets them itself.
  registry.add<R>("RapidInputDemo")
      .field("speedDisplay", &R::speedDisplay)
      .field("timeDisplay", &R::timeDisplay)
      .field("topSpeed", &R::topSpeed)
      .field("addSpeed", &R::addSpeed)
      .field("delay", &R::delay)
      .field("slowTime", &R::slowTime)
      .field("minPitch", &R::minPitch)
      .field("maxPitch", &R::maxPitch)
      .field("myCycle", &R::myCycle)
      .field("CycleSound", &R::CycleSound)
      .field("Bluetooth", &R::Bluetooth)
      .field("conn", &R::conn)
      .routine("SlowDown", &R::SlowDown);
  registry.add<RiderSwitches>("RiderSwitches")
      .field("RaceToggle", &RiderSwitches::RaceToggle)
      .field("CyclingToggle", &RiderSwitches::CyclingToggle)
      .handler("RaceSwitch", &RiderSwitches::RaceSwitch)
      .handler("CyclingSwitch", &RiderSwitches::CyclingSwitch);
  registry.add<PracticeRideEnd>("PracticeRideEnd")
      .field("Ride", &PracticeRideEnd::Ride)
      .field("EndPanel", &PracticeRideEnd::EndPanel);
  registry.add<DebugOnly>("DebugOnly").field("developmentScene", &DebugOnly::developmentScene);
  using C = RhythmCoach;
  // Only the references and settings are listed; the tap times, count and end time are private
  // state built up during the ride.
  registry.add<C>("RhythmCoach")
      .field("Ride", &C::Ride)
      .field("RateText", &C::RateText)
      .field("ResultText", &C::ResultText)
      .field("EndButtons", &C::EndButtons)
      .field("goal", &C::goal)
      .field("window", &C::window)
      .field("buttonsDelay", &C::buttonsDelay);
}

}  // namespace trackpaws
