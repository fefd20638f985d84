#pragma once

// The command line's options and what they make.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adservice/ad_behaviour.h"

#include "menu/race_mode.h"

namespace trackpaws {

struct RuntimeOptions;

// A command line the game cannot run with; the message names the option.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Preferences given as this name live in memory and start empty, as scenario tests want.
inline constexpr std::string_view kInMemoryPreferences = ":memory:";

// The race a run goes straight into, with what the menu would have stored for it.
struct RaceChoice {
  GameMode mode = GameMode::QuickRace;
  int level = 1;                   // quick-race level or tournament level, as the mode reads it
  std::string runner = "Husky";    // the shops give it for free
  std::string opponent = "Tabby";  // for One-To-One; the opponent shop's free one
};

// Which parts of the race the command line chose; autoplay takes the others from the store.
struct RaceGiven {
  bool level = false;
  bool runner = false;
  bool opponent = false;
};

struct Options {
  bool headless = false;
  bool autoplay = false;  // a bot plays one race and prints its result
  int season = 0;         // with autoplay: that many races through the menus and shops
  bool balance = false;   // the bot plays the balance grid and prints its table
  std::vector<double> balance_rates{0, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 8};
  int balance_seeds = 2;
  unsigned threads = 0;                      // 0: one per core
  std::optional<std::filesystem::path> out;  // where --balance writes its table and chart
  RaceChoice race;
  RaceGiven given;
  double tap_rate = 5.0;  // the bot's taps per second of game time
  bool digest = false;    // with autoplay: the runners' digest after the result line
  bool help = false;
  std::optional<std::string> script;  // "-" reads standard input
  std::optional<std::string> preferences;
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  std::optional<std::filesystem::path> scenes;
  std::vector<AdSetting> ad_network;  // over every scene's own settings
};

// Reads the arguments after the program name; options take their value as the next argument
// or after '=' ("--seed 7", "--seed=7").
Options parse_options(std::span<const std::string_view> args);
// The most taps a second that count at frame time `dt`: a touch of one frame, then one without.
double max_tap_rate(double dt);
std::string usage_text();

// The scene files' folder: --scenes (which must exist), else the game's own when it has one.
// Throws OptionError for a --scenes that is not a folder.
std::optional<std::filesystem::path> scenes_folder(const Options& options);

// The preferences store to open: the option, else `environment_value`
// ($TRACKPAWS_PREFERENCES), else the player's default file; none means in memory.
std::optional<std::filesystem::path> preferences_file(const Options& options,
                                                      const char* environment_value);

// What the window and the headless game both build their Runtime from: the preferences file
// above, with $TRACKPAWS_PREFERENCES as this process has it, and its seed. Only the default
// file's folder is made; throws OptionError for a chosen file whose folder does not exist.
RuntimeOptions runtime_options(const Options& options);

}  // namespace trackpaws
