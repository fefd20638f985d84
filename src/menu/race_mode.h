#pragma once

#include <string>
#include <string_view>

namespace trackpaws {

// The three race modes, spelled as the mode buttons pass them and "Race Mode" stores them.
namespace race_modes {
inline constexpr std::string_view QuickRace = "QuickRace";
inline constexpr std::string_view Tournament = "Tournament";
inline constexpr std::string_view OneToOne = "One-To-One";
inline constexpr std::string_view All[] = {QuickRace, Tournament, OneToOne};
}  // namespace race_modes

// menuController's class-level race mode: chosen in the menu, read by the race, kept for the
// whole process but never saved. Reached through `runtime.state<RaceModeState>()`.
struct RaceModeState {
  std::string raceMode;  // one of race_modes, or empty until chosen
};

}  // namespace trackpaws
