#pragma once

#include <string>

namespace trackpaws {

// menuController's class-level race mode: chosen in the menu, read by the race, kept for the
// whole process but never saved. Reached through `runtime.state<RaceModeState>()`.
struct RaceModeState {
  std::string raceMode;  // "QuickRace", "Tournament", "One-To-One", or empty until chosen
};

}  // namespace trackpaws
