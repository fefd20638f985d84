/*
 * Plays races with a tapping bot and reports them, either as data or as printed lines.
 * AutoplayRace prepares and loads the race and, after each frame, feeds the field watch and asks
 * whether the race is decided. play_race wraps it in a silent loop that also skips the intro,
 * while AutoplayRun advances one frame at a time, checks the chosen names and prints. Both run the
 * bot before the frame and look at the result after it, and both give up after the same span of
 * game time.
 */
#include "app/bots/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/bots/tap_bot.h"
#include "app/options/near_miss.h"
#include "app/options/race_start.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

constexpr double kGiveUpAfter = 3600.0;  // seconds of game time
constexpr std::string_view kRaceScene = "GamePlay";

// Where the player stands: its place across the line, or by the laps run of those not over it.
int player_place(Runtime& runtime, const gameManager& race, const FieldWatch& field) {
  for (FinishTrigger* line : runtime.scenes().current()->find_components<FinishTrigger>())
    if (line->playerReached) return race.PositionCounter;
  // Both figures are lower bounds, so the worse one counts: with 1 over the line and a field place
  // of 3 the player is 3rd, with 3 over the line and a field place of 2 it is 4th.
  return std::max(race.PositionCounter + 1, field.place());
}

// What the command line chose is stored as progress, as the shops would store it: said aloud
// when that progress is a file the run was given.
void say_what_is_written(const Options& options, std::ostream& out) {
  if (!options.preferences) return;  // the bot's own progress in memory, gone with the run
  if (options.given.level)
    out << "autoplay: stored level " << options.race.level << " of " << text_of(options.race.mode)
        << '\n';
  if (options.given.runner)
    out << "autoplay: stored equipped runner " << options.race.runner << '\n';
  if (options.given.opponent)
    out << "autoplay: stored equipped opponent " << options.race.opponent << '\n';
}

}  // namespace

// Gives the message for the first name that is not on sale, or nothing when the names will do. The
// names come from the race controller, so the scene has to be loaded before this is called.
std::optional<std::string> unknown_runner(Runtime& runtime, const RaceChoice& race) {
  const gameManager* manager = find_game_manager(runtime);
  if (!manager) return std::nullopt;  // the undecided race says it has no controller
  const std::vector<std::string> sold = runner_names(*manager);
  std::string names;
  for (const std::string& name : sold)
    names += (names.empty() ? "" : ", ") + name;
  const auto sells = [&sold](const std::string& name) {
    return std::find(sold.begin(), sold.end(), name) != sold.end();
  };
  const auto unsold = [&](std::string_view option, const std::string& name) {
    // A close match gets a suggestion in place of the full list.
    if (const auto meant = near_miss(name, sold))
      return "race: " + std::string(option) + " " + name + ": did you mean " + *meant + "?";
    // Dropping the two leading dashes turns the option into the noun of the message: "--opponent"
    // becomes "no opponent is named".
    return "race: no " + std::string(option.substr(2)) + " is named \"" + name +
           "\"; the game sells " + names;
  };
  if (!sells(race.runner)) return unsold("--runner", race.runner);
  // The opponent's name is checked in one-to-one races only; in other modes an unknown one passes.
  if (race.mode == GameMode::OneToOne && !sells(race.opponent))
    return unsold("--opponent", race.opponent);
  return std::nullopt;
}

AutoplayRace::AutoplayRace(Runtime& runtime, const Options& options)
    : runtime_(runtime), options_(options) {
  prepare_race(runtime, options.race);
  // Read after prepare_race has stored its choices and before the scene runs, so the later
  // difference belongs to the race.
  cash_before_ = runtime.preferences().get_int(keys::Cash, 0);
  runtime.scenes().load(kRaceScene);
}

std::string result_line(const RaceChoice& race, const RaceResult& result) {
  char used[32];
  std::snprintf(used, sizeof used, "%.1f", result.time_used);
  return "race: mode=" + std::string(text_of(race.mode)) + " level=" + std::to_string(race.level) +
         " runner=" + race.runner + " result=" + (result.won ? "won" : "lost") +
         " position=" + std::to_string(result.position) + " laps=" + std::to_string(result.laps) +
         "/" + std::to_string(result.target_laps) + " time-used=" + used +
         " cash=" + std::to_string(result.cash_before) + "->" + std::to_string(result.cash_after);
}

std::string digest_line(const RaceResult& result) {
  // Sixteen hexadecimal digits and the terminating null. The zero padding keeps the width fixed:
  // 255 prints as 00000000000000ff.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(result.digest));
  return "race digest: frames=" + std::to_string(result.digest_frames) + " runners=" + digest;
}

// Takes a snapshot of the race once the controller calls it decided, and gives nothing before
// that. Place and cash are read at the moment of the call, so a caller wanting the state at the
// decision has to ask after each frame.
std::optional<RaceResult> decided_race(Runtime& runtime, const gameManager& race,
                                       const FieldWatch& field, int cash_before) {
  if (!race.race_decided()) return std::nullopt;
  return RaceResult{.won = race.isMissionCompleted,
                    .time_over = race.timeOver,
                    .position = player_place(runtime, race, field),
                    .laps = race.totalLaps,
                    .target_laps = race.TargetLaps,
                    .time_used = static_cast<double>(race.totaltime - race.gameTime),
                    .cash_before = cash_before,
                    .cash_after = runtime.preferences().get_int(keys::Cash, 0),
                    .time_limit = static_cast<double>(race.totaltime),
                    .field = field.field_size(),
                    .field_home = field.field_home(),
                    .spread = field.spread(),
                    .lead_changes = field.lead_changes(),
                    .digest = field.digest(),
                    .digest_frames = field.digest_frames()};
}

std::vector<std::string> runner_names(const gameManager& race) {
  std::vector<std::string> names;
  // Empty entries are skipped; the rest keep the controller's order.
  for (const SceneObject* animal : race.playerAnimals)
    if (animal) names.push_back(animal->name());
  return names;
}

std::optional<RaceResult> AutoplayRace::result() {
  // The race scene stays for the whole run: found once, not searched for every frame.
  if (!race_) race_ = find_game_manager(runtime_);
  if (!race_) return std::nullopt;
  // Feeds the watch before the decision is tested, so the deciding frame is part of the spread,
  // lead changes and digest. Each call counts as one frame: call either result or outcome, once
  // per frame, or the frame is counted twice.
  field_.after_frame(*race_);
  return decided_race(runtime_, *race_, field_, cash_before_);
}

std::optional<std::string> AutoplayRace::outcome() {
  const auto decided = result();
  if (!decided) return std::nullopt;
  return result_line(options_.race, *decided);
}

void AutoplayRace::skip_intro() {
  // The controller is looked up by result, so this does nothing until result has found it. The
  // button is clicked only while it is active in the scene.
  if (!race_ || !race_->SkipButton || !race_->SkipButton->active_in_hierarchy()) return;
  if (auto* button = race_->SkipButton->get_component<UiButton>()) button->click();
}

// Prints nothing and checks neither the scene nor the names: a race that could not start also ends
// as no result, after the full time limit.
std::optional<RaceResult> play_race(Runtime& runtime, const Options& options, double jitter) {
  AutoplayRace race(runtime, options);
  TapBot bot(runtime, options.tap_rate, jitter);
  for (double played = 0.0; played < kGiveUpAfter; played += options.dt) {
    bot.before_frame();
    runtime.frame(options.dt);
    if (const auto decided = race.result()) return decided;
    // Comes after result, which finds the controller this call needs.
    race.skip_intro();
  }
  return std::nullopt;
}

AutoplayRun::AutoplayRun(Runtime& runtime, const Options& chosen, std::ostream& out)
    : runtime_(runtime), options_(with_stored_race(runtime, chosen)), out_(out) {
  Preferences& prefs = runtime.preferences();
  // Has to be read before the race is created, because its constructor stores the chosen race;
  // frame puts these two back if a name turns out to be unknown.
  runner_before_ = prefs.get_string(keys::EquipedItem);
  opponent_before_ = prefs.get_string(keys::EquipedOpponent);
  race_.emplace(runtime, options_);
  bot_.emplace(runtime, options_.tap_rate);
}

// Only the race is replaced, by what stored_race makes of the choice and of the record of which
// options were given; the other options are copied unchanged.
Options AutoplayRun::with_stored_race(Runtime& runtime, const Options& chosen) {
  Options options = chosen;
  options.race = stored_race(runtime, chosen.race, chosen.given);
  return options;
}

// Runs one frame and returns the exit status once the run is over: 0 for a decided race, 1 for
// none within the limit, 2 for a scene that did not load or an unknown name. An empty return means
// that another frame is due.
std::optional<int> AutoplayRun::frame() {
  bot_->before_frame();
  runtime_.frame(options_.dt);
  played_ += options_.dt;
  if (runtime_.frame_count() == 1 && runtime_.scenes().active_scene_name() != kRaceScene) {
    out_ << "race: scene \"GamePlay\" did not load (the log says why)\n";
    return 2;
  }
  // The first frame is the earliest point at which the controller, and with it the list of names,
  // can be asked.
  if (runtime_.frame_count() == 1) {
    if (const auto unknown = unknown_runner(runtime_, options_.race)) {
      // A name no shop sells is not kept as the player's equipment.
      Preferences& prefs = runtime_.preferences();
      prefs.set_string(keys::EquipedItem, runner_before_);
      prefs.set_string(keys::EquipedOpponent, opponent_before_);
      out_ << *unknown << '\n';
      return 2;
    }
    // Said only after the names have passed, so no name is announced as stored and then taken
    // back.
    say_what_is_written(options_, out_);
  }
  if (const auto result = race_->result()) {
    out_ << result_line(options_.race, *result) << '\n';
    if (options_.digest) out_ << digest_line(*result) << '\n';
    return 0;
  }
  // Tested after the result, so a race decided in the very last frame still counts.
  if (played_ < kGiveUpAfter) return std::nullopt;
  out_ << "race: not decided after " << kGiveUpAfter << " s of play"
       << (race_->has_controller() ? "" : " (\"GamePlay\" has no race controller)") << '\n';
  return 1;
}

int run_autoplay(Runtime& runtime, const Options& chosen, std::ostream& out) {
  AutoplayRun run(runtime, chosen, out);
  // Ends because each frame adds to the time played, which needs a step above zero.
  for (;;) {
    if (const auto status = run.frame()) return *status;
  }
}

}  // namespace trackpaws
