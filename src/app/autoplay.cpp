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

// Where the player stands: its place across the line, or behind those already over it.
int player_place(Runtime& runtime, const gameManager& race) {
  for (FinishTrigger* line : runtime.scenes().current()->find_components<FinishTrigger>())
    if (line->playerReached) return race.PositionCounter;
  return race.PositionCounter + 1;
}

std::string summary(Runtime& runtime, const Options& options, const gameManager& race,
                    int cash_before) {
  char used[32];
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

int run_autoplay(Runtime& runtime, const Options& options, std::ostream& out) {
  prepare_race(runtime, options.race);
  const int cash_before = runtime.preferences().get_int(keys::Cash, 0);
  runtime.scenes().load("GamePlay");
  TapBot bot(runtime, options.tap_rate);
  gameManager* race = nullptr;
  for (double played = 0.0; played < kGiveUpAfter; played += options.dt) {
    bot.before_frame();
    runtime.frame(options.dt);
    // The race scene stays for the whole run: found once, not searched for every frame.
    if (!race) race = find_game_manager(runtime);
    if (race && race->race_decided()) {
      out << summary(runtime, options, *race, cash_before) << '\n';
      return 0;
    }
  }
  out << "race: not decided after " << kGiveUpAfter << " s of play"
      << (race ? "" : " (\"GamePlay\" has no race controller)") << '\n';
  return 1;
}

}  // namespace trackpaws
