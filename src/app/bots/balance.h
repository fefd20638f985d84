#pragma once

// The balance tool: a grid of bot races, its table and its chart.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/bots/autoplay.h"
#include "app/options/options.h"

namespace trackpaws {

// Races the bot plays for the balance table: every stage of every mode with every runner, at
// every tap rate, once per seed. The taps jitter as a human's do.
struct BalanceGrid {
  std::vector<RaceChoice> stages;  // mode and level; the runner is filled in per race
  std::vector<std::string> runners;
  std::vector<double> tap_rates;
  int seeds = 1;
  double jitter = 0.25;
  double dt = 1.0 / 60.0;
  std::filesystem::path scenes;  // the folder of scene files the races load
};

// One cell of the table: a stage, a runner and a tap rate, over every seed of the run.
struct BalanceCell {
  RaceChoice stage;
  double tap_rate = 0.0;
  int races = 0;
  int won = 0;
  int time_over = 0;
  double time_used = 0.0;  // mean over the races
  double cash = 0.0;       // mean cash earned
  double place = 0.0;      // mean finishing place, 1 first
  int field = 0;           // runners, the player included
  double time_limit = 0.0;
  double field_home = 0.0;    // mean seconds at which the last opponent crosses (FieldWatch)
  double spread = 0.0;        // mean laps between first and last at the decision
  int lapped = 0;             // races in which a runner was a lap or more behind another
  double lead_changes = 0.0;  // mean
};

// A stage of the grid: a mode and its level (one-to-one has one level).
RaceChoice stage_of(GameMode mode, int level);
// How the table and the chart name a stage: "QuickRace 3", "One-To-One".
std::string stage_name(const RaceChoice& stage);
// The stages of the shipped game: quick-race levels, tournament stages and one-to-one.
std::vector<RaceChoice> shipped_stages();
// The runners the game sells, in shop order, as the race scene of `scenes` names its player
// models.
std::vector<std::string> runners_sold(const std::filesystem::path& scenes);

// The threads a run of `races` races uses when `asked` for (0: one per core it may use): never
// more than the races, nor than the cores the process may run on, since more only crowd them.
unsigned balance_threads(unsigned asked, std::size_t races);

// Plays every race of the grid on balance_threads(`threads`, races) threads, each race in a
// Runtime of its own with fresh preferences, and returns the cells in stage, runner, tap-rate
// order.
std::vector<BalanceCell> run_balance(const BalanceGrid& grid, unsigned threads = 0);

// The lowest tap rate from which every race was won, at it and at every higher rate, of the cells
// of one stage and runner (in rising rates); < 0 when the highest rate lost a race.
double lowest_winning_rate(const std::vector<BalanceCell>& cells, const RaceChoice& stage);

// The table as Markdown: the lowest winning rate per stage and runner, then every cell.
void write_balance_table(std::ostream& out, const BalanceGrid& grid,
                         const std::vector<BalanceCell>& cells);
// The chart: a row per stage, a block per runner, a strip per tap rate coloured by its win share
// (red lost, green won; orange where time ran out).
void write_balance_chart(const std::filesystem::path& file, const BalanceGrid& grid,
                         const std::vector<BalanceCell>& cells);

// `--headless --balance`: the shipped grid, its table on `out` and, with --out DIR, the table and
// chart written as DIR/balance-table.md and DIR/balance.png.
int run_balance_command(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace trackpaws
