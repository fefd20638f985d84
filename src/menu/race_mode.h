#pragma once

// The race modes as a type, their stored texts, and the process-wide mode.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace trackpaws {

// The race modes the player chooses between in the menu (menuController's `raceMode`).
enum class GameMode { QuickRace, Tournament, OneToOne };

// Each mode with its text: what the mode buttons pass, "Race Mode" stores and options name.
inline constexpr std::pair<GameMode, std::string_view> kRaceModes[] = {
    {GameMode::QuickRace, "QuickRace"},
    {GameMode::Tournament, "Tournament"},
    {GameMode::OneToOne, "One-To-One"},
};

// The mode's text; empty for none.
constexpr std::string_view text_of(std::optional<GameMode> mode) {
  for (const auto& [each, text] : kRaceModes) {
    if (each == mode) return text;
  }
  return {};
}

// The mode spelled exactly `text`; none for any other text.
constexpr std::optional<GameMode> race_mode_named(std::string_view text) {
  for (const auto& [mode, each] : kRaceModes) {
    if (each == text) return mode;
  }
  return std::nullopt;
}

// The texts for a message about a text that names no mode: "QuickRace, Tournament or One-To-One".
std::string race_mode_choices();

// menuController's class-level race mode: chosen in the menu, read by the race, kept for the
// whole process but never saved. Reached through `runtime.state<RaceModeState>()`.
struct RaceModeState {
  std::optional<GameMode> raceMode;  // none until a mode button names one
};

}  // namespace trackpaws
