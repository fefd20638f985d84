/*
 * Reads the headless core's command line into Options and derives from it what a runtime is built
 * from. parse_options looks each argument up in kOptionRules, lets apply_flag run that row's
 * setter, and calls check_together once all arguments are in. Setters report a bad value with
 * ScriptError, which apply_flag turns into an OptionError that begins with the flag's name.
 * scenes_folder, preferences_file and runtime_options then work on the finished Options and look
 * at the disk and the environment.
 */
#include "app/options/options.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/options/flag_table.h"
#include "app/options/near_miss.h"
#include "app/scenario/script_line.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"

namespace trackpaws {

namespace {
double parse_tap_rate(const std::string& v) {
  const double rate = parse_number(v, "taps per second, 0 or more");
  // Written as a negated comparison so that a NaN, which compares false with everything, would be
  // refused along with negative rates.
  if (!(rate >= 0.0)) throw ScriptError("expected taps per second, 0 or more, got " + v);
  return rate;
}

// The mode a text names, or the one it most likely meant.
GameMode mode_choice(const std::string& v) {
  if (const std::optional<GameMode> mode = race_mode_named(v)) return *mode;
  std::vector<std::string> names;
  for (const auto& [mode, text] : kRaceModes)
    names.emplace_back(text);
  // This throws OptionError, which apply_flag does not catch, so the message has to name --mode
  // itself. The ScriptError below gets the flag's name put in front by apply_flag.
  if (const auto meant = near_miss(v, names))
    throw OptionError("--mode " + v + ": did you mean " + *meant + "?");
  throw ScriptError("expected " + race_mode_choices() + ", got " + v);
}

// "0,2,4": rising tap rates, as the balance chart lays them out.
std::vector<double> parse_rates(const std::string& v) {
  std::vector<double> rates;
  // For "0,2,4" `start` goes 0, 2, 4; the last search finds no comma, so `comma` becomes the size
  // 5 and `start` 6 ends the loop. The test is <= so that a trailing comma, as in "0,2,", still
  // hands its empty last piece to parse_tap_rate instead of being dropped.
  for (std::size_t start = 0; start <= v.size();) {
    const std::size_t comma = std::min(v.find(',', start), v.size());
    rates.push_back(parse_tap_rate(v.substr(start, comma - start)));
    // Equal neighbours are refused too: "1,1" does not rise. check_together relies on this order
    // when it takes the last rate as the highest.
    if (rates.size() > 1 && !(rates.back() > rates[rates.size() - 2]))
      throw ScriptError("expected rising tap rates, got " + v);
    start = comma + 1;
  }
  return rates;
}

using OptionRule = Flag<Options>;

// One row for each spelling, so "--help" and "-h" are two rows with the same effect. A flag given
// twice overwrites its earlier value, except --ad-network, whose settings add up in the order
// given. The setters capture nothing, which is what lets them be stored as plain function pointers
// in a constexpr table.
constexpr std::array kOptionRules = {
    OptionRule{"--headless", false, [](Options& o, const std::string&) { o.headless = true; }},
    OptionRule{"--help", false, [](Options& o, const std::string&) { o.help = true; }},
    OptionRule{"-h", false, [](Options& o, const std::string&) { o.help = true; }},
    OptionRule{"--script", true, [](Options& o, const std::string& v) { o.script = v; }},
    OptionRule{"--preferences", true, [](Options& o, const std::string& v) { o.preferences = v; }},
    OptionRule{"--scenes", true, [](Options& o, const std::string& v) { o.scenes = v; }},
    OptionRule{"--seed", true,
               [](Options& o, const std::string& v) {
                 o.seed = parse_unsigned(v, "a whole number from 0 up");
               }},
    OptionRule{"--autoplay", false, [](Options& o, const std::string&) { o.autoplay = true; }},
    OptionRule{"--season", true,
               [](Options& o, const std::string& v) {
                 o.season = parse_int(v, "a number of races from 1 up");
                 // Zero is the default that stands for no season, so a typed 0 is refused instead
                 // of quietly meaning that --season was not given.
                 if (o.season < 1) throw ScriptError("expected 1 race or more, got " + v);
               }},
    OptionRule{"--balance", false, [](Options& o, const std::string&) { o.balance = true; }},
    OptionRule{"--seeds", true,
               [](Options& o, const std::string& v) {
                 o.balance_seeds = parse_int(v, "a number of seeds from 1 up");
                 if (o.balance_seeds < 1) throw ScriptError("expected 1 seed or more, got " + v);
               }},
    OptionRule{"--tap-rates", true,
               [](Options& o, const std::string& v) { o.balance_rates = parse_rates(v); }},
    OptionRule{"--threads", true,
               [](Options& o, const std::string& v) {
                 // The value is read as 64 bits and capped before the cast. With a 32-bit
                 // unsigned, 4294967296 would otherwise wrap to 0, which means one thread per
                 // core.
                 o.threads = static_cast<unsigned>(std::min<std::uint64_t>(
                     parse_unsigned(v, "a thread count, 0 or more"), UINT_MAX));
               }},
    OptionRule{"--out", true, [](Options& o, const std::string& v) { o.out = v; }},
    OptionRule{"--mode", true,
               [](Options& o, const std::string& v) { o.race.mode = mode_choice(v); }},
    OptionRule{"--level", true,
               [](Options& o, const std::string& v) {
                 o.race.level = parse_int(v, "a level from 1 up");
                 // Records that the level was typed, since a typed 1 looks the same as the
                 // default. check_together and stored_race both depend on it. Only the lower limit
                 // is checked here, because the upper one depends on --mode, which may come later
                 // on the line.
                 o.given.level = true;
                 if (o.race.level < 1) throw ScriptError("expected a level from 1 up, got " + v);
               }},
    OptionRule{"--runner", true,
               [](Options& o, const std::string& v) {
                 o.race.runner = v;
                 o.given.runner = true;
               }},
    OptionRule{"--opponent", true,
               [](Options& o, const std::string& v) {
                 o.race.opponent = v;
                 o.given.opponent = true;
               }},
    OptionRule{"--digest", false, [](Options& o, const std::string&) { o.digest = true; }},
    OptionRule{"--tap-rate", true,
               [](Options& o, const std::string& v) { o.tap_rate = parse_tap_rate(v); }},
    OptionRule{"--ad-network", true,
               [](Options& o, const std::string& v) {
                 // Bad settings arrive as AdSettingError; rethrown as ScriptError they reach the
                 // handler in apply_flag and get the flag's name like other bad values.
                 try {
                   for (AdSetting& setting : parse_ad_settings(v))
                     o.ad_network.push_back(std::move(setting));
                 } catch (const AdSettingError& e) {
                   throw ScriptError(e.what());
                 }
               }},
    OptionRule{"--dt", true, [](Options& o, const std::string& v) { o.dt = parse_frame_time(v); }},
};

// "0.0167" for a frame of 1/60 s: as a person reads it, not to the last digit.
std::string short_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// The levels a mode has: six quick races, five tournament stages, one one-to-one race.
int levels_of(GameMode mode) {
  if (mode == GameMode::QuickRace) return 6;
  if (mode == GameMode::Tournament) return 5;
  return 1;
}

// What only the whole command line shows wrong: options that need another, or whose range
// depends on another.
void check_together(const Options& o) {
  const int levels = levels_of(o.race.mode);
  // Only a typed level is tested; the default 1 fits every mode. "--level 6" passes for a quick
  // race but is refused with "--mode Tournament", which has 5.
  if (o.given.level && o.race.level > levels)
    throw OptionError("--level: expected a level from 1 to " + std::to_string(levels) + " for " +
                      std::string(text_of(o.race.mode)) + ", got " + std::to_string(o.race.level));
  if (o.given.opponent && o.race.mode != GameMode::OneToOne)
    throw OptionError("--opponent: only a One-To-One race has an opponent (add --mode One-To-One)");
  if (o.season > 0 && !o.autoplay)
    throw OptionError("--season: the bot plays the season's races: add --autoplay");
  // The bot's touch lasts one frame and the next needs a frame without one to count as a tap.
  const double most_taps = max_tap_rate(o.dt);
  // The small margin keeps a rate that equals the limit from failing on floating-point rounding.
  const auto counts = [most_taps](double rate) { return rate <= most_taps + 1e-9; };
  if (!counts(o.tap_rate) || !std::ranges::all_of(o.balance_rates, counts)) {
    // The single rate is reported first when it is too fast. Otherwise a rate of the list is, and
    // as the list rises, its last one is the highest and so surely over the limit.
    const double rate = counts(o.tap_rate) ? o.balance_rates.back() : o.tap_rate;
    throw OptionError(std::string(counts(o.tap_rate) ? "--tap-rates" : "--tap-rate") +
                      ": expected taps per second from 0 to " + number_text(most_taps) +
                      ", one every two frames of " + short_number(o.dt) + " s, got " +
                      number_text(rate));
  }
}

}  // namespace

// A tap takes two frames, so the limit is half the frame rate, rounded to thousandths to read well
// in the error text. A frame of 1/60 s gives 30, and 0.0167 s gives 29.94. `dt` must be above 0,
// as it is the divisor.
double max_tap_rate(double dt) {
  return std::floor(0.5 / dt * 1000.0 + 0.5) / 1000.0;
}

// Throws OptionError at the first argument that can't be used. --help only sets a flag and does
// not stop the reading, so a bad option next to it still throws.
Options parse_options(std::span<const std::string_view> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The lookup uses the part before '=', so "--seed=7" and "--seed" find the same row.
    const OptionRule* rule = find_flag<Options>(kOptionRules, flag_name(arg));
    if (!rule) {
      throw OptionError((arg.starts_with('-') ? "unknown option " : "unexpected argument ") +
                        in_quotes(arg) + " (see --help)");
    }
    // `i` is passed by reference: for "--seed 7" apply_flag moves it onto the "7", and the loop's
    // own step then goes past it.
    apply_flag(*rule, args, i, options);
  }
  // Must come after the loop, as options may stand in any order: "--season 3 --autoplay" is as
  // good as the reverse.
  check_together(options);
  return options;
}

// The text is two raw strings with this user's own preferences path looked up and put between
// them, or a hint when there is none. The defaults and ranges in it are written by hand, so a
// change to Options, levels_of or a setter needs the same change here.
std::string usage_text() {
  return R"(Usage: trackpaws --headless [options]

  --headless          run without a window
  --script FILE       run the scenario script FILE ("-" reads standard input);
                      without it, --headless plays a short demonstration
  --preferences FILE  the preferences file (":memory:" keeps them in memory, fresh);
                      else $TRACKPAWS_PREFERENCES, else the player's own file.
                      --autoplay, --season and --balance play on fresh progress in
                      memory unless --preferences names a file
  --seed N            seed of the random source (default 1)
  --dt SECONDS        fixed frame time, from 0.001 to 1 (default 1/60)
  --autoplay          a bot plays one race as on a phone, tapping the right half of
                      the screen, and prints the result in one line
  --mode MODE         QuickRace (default), Tournament or One-To-One
  --level N           the quick-race or tournament level (default: the stored one)
  --runner NAME       the runner to race with (default: the equipped one, else Husky)
  --opponent NAME     the one-to-one opponent (default: the equipped one, else Tabby)
  --tap-rate HZ       the bot's taps per second (default 5; 0 never taps)
  --digest            with --autoplay: after the result, a digest of every runner's
                      place frame by frame (builds that race alike print the same)
  --season N          with --autoplay: N quick races through the menus and shops, the
                      bot buying the dearest runner it can afford; a line per race
  --balance           the bot plays every stage with every runner at each tap rate
                      (jittered as a thumb does) and prints the balance table
  --tap-rates LIST    the balance grid's tap rates, rising (default 0,1,1.5,...,7,8)
  --seeds N           races per cell of the balance grid (default 2)
  --threads N         threads for --balance (default 0: one per core it may run on;
                      never more than those cores or the races to play)
  --out DIR           --balance also writes DIR/balance-table.md and DIR/balance.png;
                      --season writes DIR/season.png, its cash and purchases
  --scenes DIR        folder of scene files (default: the game's scenes)
  --ad-network KIND:key=value,...
                      how the simulated ad network answers one kind of ad (banner,
                      medium-banner, interstitial, rewarded, rewarded-interstitial,
                      or all), over the scenes' own settings; may be given again.
                      Keys: latency, fill, failure, show-failure, user (watch,
                      close-early, player), length, close-button, close-early,
                      reward (yes, no), reward-type, reward-amount.
                      e.g. --ad-network interstitial:fill=0.5,latency=2
  --help              this text

Exit status: 0 ran (every expectation held), 1 an expectation failed,
2 bad options or a broken script, 3 progress could not be saved by the end.

Progress (cash, runners, levels, the sound and music switches) is saved in
)" + Preferences::default_path().value_or("(nowhere: set HOME, or give --preferences)").string() +
         R"(
($TRACKPAWS_PREFERENCES, else $XDG_DATA_HOME/trackpaws/preferences.db, else
~/.local/share/trackpaws/preferences.db, ~ being $HOME or else the user's home
folder). Delete that file to start afresh.
)";
}

std::optional<std::filesystem::path> scenes_folder(const Options& options) {
  if (options.scenes) {
    if (!std::filesystem::is_directory(*options.scenes)) {
      throw OptionError("--scenes: no folder at " + options.scenes->string());
    }
    return options.scenes;
  }
  // This path is fixed when the program is built. If the folder is missing at run time the result
  // is empty, not an error, unlike a --scenes the player typed.
  const std::filesystem::path game_scenes = TRACKPAWS_SCENES_DIR;
  if (std::filesystem::is_directory(game_scenes)) return game_scenes;
  return std::nullopt;
}

// An environment value that is set but empty counts as unset and falls through to the default
// path. Throws OptionError only when all three sources give nothing.
std::optional<std::filesystem::path> preferences_file(const Options& options,
                                                      const char* environment_value) {
  std::string chosen;
  if (options.preferences) {
    chosen = *options.preferences;
  } else if (environment_value && *environment_value) {
    chosen = environment_value;
  } else if (std::optional<std::filesystem::path> path = Preferences::default_path()) {
    return path;
  } else {
    throw OptionError(
        "no place to save progress: HOME and XDG_DATA_HOME are unset, empty or not absolute "
        "folders, and the user has no home folder; set HOME, or give --preferences FILE "
        "(--preferences :memory: plays without saving)");
  }
  // The in-memory name works from the option and from the environment alike, since both pass
  // through `chosen`; the default path has already returned above.
  if (chosen == kInMemoryPreferences) return std::nullopt;
  return std::filesystem::path(chosen);
}

RuntimeOptions runtime_options(const Options& options) {
  const char* environment_value = std::getenv("TRACKPAWS_PREFERENCES");
  RuntimeOptions made;
  made.seed = options.seed;
  // The bots play on progress of their own, fresh in memory: the player's is theirs only when
  // --preferences names it.
  if ((options.autoplay || options.balance) && !options.preferences) return made;
  made.preferences_file = preferences_file(options, environment_value);
  // Repeats the first two choices of preferences_file, so the two tests must stay in step. If they
  // differed, the default file could be refused for a missing folder, or a folder made for a
  // mistyped path.
  const bool chosen = options.preferences || (environment_value && *environment_value);
  made.create_preferences_folder = !chosen;
  // With ":memory:" the file is empty although `chosen` is true, so there is no folder to check.
  if (chosen && made.preferences_file) {
    const std::filesystem::path folder = made.preferences_file->parent_path();
    // A bare file name such as "save.db" has an empty parent path and means the current folder, so
    // it passes without a check.
    if (!folder.empty() && !std::filesystem::is_directory(folder)) {
      const std::string source = options.preferences ? "--preferences" : "$TRACKPAWS_PREFERENCES";
      throw OptionError(source + ": no folder at " + folder.string() +
                        " (the preferences file's folder must exist)");
    }
  }
  return made;
}

}  // namespace trackpaws
