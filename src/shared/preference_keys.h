#pragma once

// The preference keys, the sound and music switches, and the first-play defaults.

#include <string>
#include <string_view>

namespace trackpaws {

class Preferences;

// Every key the game keeps in the preferences store, spelled once. The texts are what players'
// stores already hold: never change one.
namespace keys {
inline constexpr std::string_view FirstPlay = "First Play";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view LevelNumber = "Level Number";
inline constexpr std::string_view LevelCompleted = "Level Completed";
inline constexpr std::string_view RaceMode = "Race Mode";
inline constexpr std::string_view EquipedItem = "EquipedItem";
inline constexpr std::string_view EquipedOpponent = "EquipedOpponent";
inline constexpr std::string_view BuyItemPrefix = "BuyItem_";
inline constexpr std::string_view BuyOpponentPrefix = "BuyOpponent_";
inline constexpr std::string_view LevelNum = "levelNum";
inline constexpr std::string_view GameStart = "GameStart";
inline constexpr std::string_view RemoveAds = "RemoveAds";
inline constexpr std::string_view GDPR = "GDPR";
inline constexpr std::string_view Race = "Race";
inline constexpr std::string_view Cycling = "Cycling";

// The ownership keys of the shops: the prefix and the decimal position.
inline std::string BuyItem(int position) {
  return std::string(BuyItemPrefix) + std::to_string(position);
}
inline std::string BuyOpponent(int position) {
  return std::string(BuyOpponentPrefix) + std::to_string(position);
}
}  // namespace keys

// The two switches of the settings panel; only exactly 1 means on.
bool sound_on(Preferences& prefs);
bool music_on(Preferences& prefs);

// What the main menu writes each time it is created: the first-play values on a fresh
// installation, then "Level Number" and "Level Completed" if they read 0.
void write_first_play_defaults(Preferences& prefs);

}  // namespace trackpaws
