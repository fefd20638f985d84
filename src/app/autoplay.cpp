/*
 * Plays one race with a bot and prints how it ended. run_autoplay sets the race up through
 * AutoplayRace, then repeats one step: bot, frame, outcome. It stops when the controller reports a
 * decided race, when the scene turns out not to have loaded, or when the time limit is reached,
 * and its return value tells the three apart.
 */
#include "app/autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/race_start.h"
#include "app/tap_bot.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "progress/preference_keys.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"

namespace trackpaws {

namespace {

constexpr double kGiveUpAfter = 3600.0;  // seconds of game time
constexpr std::string_view kRaceScene = "GamePlay";

// Where the player stands: its place across the line, or behind those already over it.
int player_place(Runtime& runtime, const gameManager& race) {
  // PositionCounter is the player's place once a finish line has registered the player; until then
  // the player counts as next, so a counter of 2 gives place 3.
  for (FinishTrigger* line : runtime.scenes().current()->find_components<FinishTrigger>())
    if (line->playerReached) return race.PositionCounter;
  return race.PositionCounter + 1;
}

std::string summary(Runtime& runtime, const Options& options, const gameManager& race,
                    int cash_before) {
  char used[32];
  // The limit less what is left of it: totaltime 90 and gameTime 30.5 print 59.5.
  std::snprintf(used, sizeof used, "%.1f", static_cast<double>(race.totaltime - race.gameTime));
  return "race: mode=" + options.race.mode + " level=" + std::to_string(options.race.level) +
         " runner=" + options.race.runner +
         " result=" + (race.isMissionCompleted ? "won" : "lost") +
         " position=" + std::to_string(player_place(runtime, race)) +
         " laps=" + std::to_string(race.totalLaps) + "/" + std::to_string(race.TargetLaps) +
         " time-used=" + used + " cash=" + std::to_string(cash_before) + "->" +
         std::to_string(runtime.preferences().get_int(keys::Cash, 0));
}

}  // namespace

AutoplayRace::AutoplayRace(Runtime& runtime, const Options& options)
    : runtime_(runtime), options_(options) {
  prepare_race(runtime, options.race);
  // Read after the race is prepared and before it runs, so the printed pair shows what changed
  // during the race.
  cash_before_ = runtime.preferences().get_int(keys::Cash, 0);
  runtime.scenes().load(kRaceScene);
}

std::optional<std::string> AutoplayRace::outcome() {
  // The race scene stays for the whole run: found once, not searched for every frame.
  if (!race_) race_ = find_game_manager(runtime_);
  // No controller and no decision yet look the same to the caller; has_controller tells them
  // apart.
  if (!race_ || !race_->race_decided()) return std::nullopt;
  return summary(runtime_, options_, *race_, cash_before_);
}

int run_autoplay(Runtime& runtime, const Options& options, std::ostream& out) {
  AutoplayRace race(runtime, options);
  TapBot bot(runtime, options.tap_rate);
  // The step must be above zero for the limit to be reached; at 0.02 it allows about 180,000
  // frames.
  for (double played = 0.0; played < kGiveUpAfter; played += options.dt) {
    bot.before_frame();
    runtime.frame(options.dt);
    // Tested once, after the first frame of a runtime that has run none before.
    if (runtime.frame_count() == 1 && runtime.scenes().active_scene_name() != kRaceScene) {
      out << "race: scene \"GamePlay\" did not load (the log says why)\n";
      return 2;
    }
    if (const auto line = race.outcome()) {
      out << *line << '\n';
      return 0;
    }
  }
  out << "race: not decided after " << kGiveUpAfter << " s of play"
      << (race.has_controller() ? "" : " (\"GamePlay\" has no race controller)") << '\n';
  return 1;
}

}  // namespace trackpaws
