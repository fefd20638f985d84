/*
 * Plays a grid of bot races across threads and boils them down to a Markdown table and a chart.
 * races_of lays the grid out as one flat vector, workers fill in results by index, and cell_of
 * folds the adjacent seeds of a cell into one BalanceCell. Order carries meaning throughout: the
 * seeds of a cell must stay together, and lowest_winning_rate needs the cells of a stage and
 * runner in rising tap rate. run_balance_command drives it from options to files, returning 0 on
 * success and 2 on an error it reports.
 */
#include "app/bots/balance.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <system_error>
#include <thread>

#include <sched.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "race/game_manager.h"

namespace trackpaws {

namespace {

constexpr int kQuickRaceLevels = 6;
constexpr int kTournamentStages = 5;

// One race of the grid and how it went.
struct GridRace {
  RaceChoice choice;
  double tap_rate = 0.0;
  std::uint64_t seed = 1;
  std::optional<RaceResult> result;
};

// The races' runtimes share the folder's scene sources, so "GamePlay" is read once for all.
std::unique_ptr<Runtime> fresh_runtime(const SceneFolder& scenes, std::uint64_t seed) {
  RuntimeOptions options;  // preferences in memory, fresh for every race
  options.seed = seed;
  auto runtime = std::make_unique<Runtime>(std::move(options));
  install_game(*runtime);
  scenes.register_in(*runtime);
  return runtime;
}

// Concurrent calls share the grid and the scene folder, both const here, and write to separate
// GridRace elements. An undecided race leaves `result` empty.
void play(const BalanceGrid& grid, const SceneFolder& scenes, GridRace& race) {
  const auto runtime = fresh_runtime(scenes, race.seed);
  Options options;
  options.race = race.choice;
  options.tap_rate = race.tap_rate;
  options.dt = grid.dt;
  race.result = play_race(*runtime, options, grid.jitter);
}

// Seeds vary fastest, then rates, runners and stages. With 2 runners, 3 rates and 5 seeds, races 0
// to 4 are the first rate, 5 to 9 the second, and the second runner starts at 15.
std::vector<GridRace> races_of(const BalanceGrid& grid) {
  std::vector<GridRace> races;
  for (const RaceChoice& stage : grid.stages)
    for (const std::string& runner : grid.runners)
      for (double rate : grid.tap_rates)
        for (int seed = 1; seed <= grid.seeds; ++seed) {
          RaceChoice choice = stage;
          choice.runner = runner;
          races.push_back({choice, rate, static_cast<std::uint64_t>(seed), std::nullopt});
        }
  return races;
}

// The races of one cell are consecutive in races_of's order.
BalanceCell cell_of(const GridRace* first, int seeds) {
  BalanceCell cell{first->choice, first->tap_rate};
  for (const GridRace* race = first; race != first + seeds; ++race) {
    // Counted before the result is looked at, so an undecided race keeps `won` below `races` and
    // lowest_winning_rate stops at this cell.
    ++cell.races;
    if (!race->result) continue;  // undecided within the hour: counted as not won
    cell.won += race->result->won ? 1 : 0;
    cell.time_over += race->result->time_over ? 1 : 0;
    cell.time_used += race->result->time_used / seeds;
    cell.cash += static_cast<double>(race->result->cash_after - race->result->cash_before) / seeds;
    // Position and seeds are both ints: without the cast, place 1 over 4 seeds would add 0 instead
    // of 0.25.
    cell.place += race->result->position / static_cast<double>(seeds);
    cell.time_limit = race->result->time_limit;
    cell.field = race->result->field;
    cell.field_home += race->result->field_home / seeds;
    cell.spread += race->result->spread / seeds;
    cell.lapped += race->result->spread >= 1.0 ? 1 : 0;
    cell.lead_changes += race->result->lead_changes / static_cast<double>(seeds);
  }
  return cell;
}

// A negative rate is lowest_winning_rate's sign that no rate qualified. %g drops trailing zeros,
// so 8.0 prints as 8.
std::string rate_text(double rate) {
  if (rate < 0) return "never";
  char text[32];
  std::snprintf(text, sizeof text, "%g", rate);
  return text;
}

bool same_stage(const RaceChoice& a, const RaceChoice& b) {
  return a.mode == b.mode && a.level == b.level && a.runner == b.runner;
}

// The cores this process may run on (taskset narrows them); more threads only crowd them.
unsigned usable_cores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::string stage_name(const RaceChoice& stage) {
  const std::string mode(text_of(stage.mode));
  if (stage.mode == GameMode::OneToOne) return mode;
  return mode + " " + std::to_string(stage.level);
}

RaceChoice stage_of(GameMode mode, int level) {
  RaceChoice stage;
  stage.mode = mode;
  stage.level = level;
  return stage;
}

std::vector<RaceChoice> shipped_stages() {
  std::vector<RaceChoice> stages;
  for (int level = 1; level <= kQuickRaceLevels; ++level)
    stages.push_back(stage_of(GameMode::QuickRace, level));
  for (int level = 1; level <= kTournamentStages; ++level)
    stages.push_back(stage_of(GameMode::Tournament, level));
  stages.push_back(stage_of(GameMode::OneToOne, 1));
  return stages;
}

std::vector<std::string> runners_sold(const std::filesystem::path& scenes) {
  const auto runtime = fresh_runtime(SceneFolder(scenes), 1);
  runtime->scenes().load("GamePlay");
  runtime->frame(1.0 / 60.0);
  const gameManager* race = find_game_manager(*runtime);
  return race ? runner_names(*race) : std::vector<std::string>{};
}

unsigned balance_threads(unsigned asked, std::size_t races) {
  const unsigned cores = usable_cores();
  const unsigned wanted = asked == 0 ? cores : std::min(asked, cores);
  // `wanted` is at least 1, since usable_cores never returns 0, so the clamp's bounds stay in
  // order. Asked for 8 on 4 cores with 3 races, `wanted` is 4 and the result 3; with no races it
  // is still 1.
  return static_cast<unsigned>(std::clamp<std::size_t>(races, 1, wanted));
}

std::vector<BalanceCell> run_balance(const BalanceGrid& grid, unsigned threads) {
  std::vector<GridRace> races = races_of(grid);
  threads = balance_threads(threads, races.size());
  const SceneFolder scenes(grid.scenes);
  std::atomic<std::size_t> next{0};
  {
    // The jthreads join when this block closes, so the results are complete before the cells are
    // built. What the workers capture by reference is declared outside the block and outlives
    // them.
    std::vector<std::jthread> workers;
    auto work = [&] {
      // The atomic increment hands an index to one worker alone, and a worker that finishes a
      // short race simply takes the next one.
      for (std::size_t i = next++; i < races.size(); i = next++)
        play(grid, scenes, races[i]);
    };
    // When the system refuses a thread, those already running share the races.
    try {
      for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(work);
    } catch (const std::system_error&) {
      // With no thread started at all, the calling thread plays the whole grid itself.
      if (workers.empty()) work();
    }
  }
  std::vector<BalanceCell> cells;
  // Zero seeds give no races, and a step of 0 would then loop forever on 0 + 0 <= 0; a step of 1
  // ends at once with no cells.
  const auto seeds = static_cast<std::size_t>(std::max(grid.seeds, 1));
  for (std::size_t i = 0; i + seeds <= races.size(); i += seeds)
    cells.push_back(cell_of(&races[i], grid.seeds));
  return cells;
}

// Walks down from the highest rate and stops at the first cell with a race not won, so a lucky
// sweep lower down does not count. With rates 4, 6, 8 and 10 and a loss only at 6, the answer is
// 8, not 4.
double lowest_winning_rate(const std::vector<BalanceCell>& cells, const RaceChoice& stage) {
  double lowest = -1.0;
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
    if (!same_stage(cell->stage, stage)) continue;
    if (cell->races == 0 || cell->won < cell->races) break;
    lowest = cell->tap_rate;
  }
  return lowest;
}

void write_balance_table(std::ostream& out, const BalanceGrid& grid,
                         const std::vector<BalanceCell>& cells) {
  out << "Lowest steady tap rate (taps per second) from which every race was won:\n\n| Stage |";
  for (const std::string& runner : grid.runners)
    out << ' ' << runner << " |";
  out << "\n| --- |";
  for (std::size_t i = 0; i < grid.runners.size(); ++i)
    out << " ---: |";
  out << '\n';
  // Taken by value because the runner is filled in below to look up the cells, while the grid's
  // own stages stay as they are.
  for (RaceChoice stage : grid.stages) {
    out << "| " << stage_name(stage) << " |";
    for (const std::string& runner : grid.runners) {
      stage.runner = runner;
      out << ' ' << rate_text(lowest_winning_rate(cells, stage)) << " |";
    }
    out << '\n';
  }
  out << "\nEvery cell, as means of its races: races won and lost to the clock of those run, the "
         "player's place, the time used, when the last opponent is home at its pace (of the "
         "time limit), the field's spread in laps when the race was decided and the races in "
         "which it reached a lap (a runner lapped), the times the lead changed hands, and the "
         "cash earned.\n\n"
         "| Stage | Runner | Taps/s | Won | Time over | Place | Time used | Field home | Spread | "
         "Lapped | Lead changes | Cash |\n"
         "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
  for (const BalanceCell& cell : cells) {
    char line[320];
    std::snprintf(
        line, sizeof line,
        "| %s | %s | %s | %d/%d | %d | %.1f | %.1f | %.0f of %.0f | %.2f | %d | %.1f | %.0f |\n",
        stage_name(cell.stage).c_str(), cell.stage.runner.c_str(), rate_text(cell.tap_rate).c_str(),
        cell.won, cell.races, cell.time_over, cell.place, cell.time_used, cell.field_home,
        cell.time_limit, cell.spread, cell.lapped, cell.lead_changes, cell.cash);
    out << line;
  }
}

int run_balance_command(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.autoplay) {
    err << "trackpaws: --balance plays its own races: give it without --autoplay\n";
    return 2;
  }
  BalanceGrid grid;
  try {
    const auto folder = scenes_folder(options);
    if (!folder) throw OptionError("--balance: the game's scene files are not where it was built");
    grid.scenes = *folder;
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 2;
  }
  grid.stages = shipped_stages();
  grid.runners = runners_sold(grid.scenes);
  grid.tap_rates = options.balance_rates;
  grid.seeds = options.balance_seeds;
  grid.dt = options.dt;
  // Worked out here for the warning below; run_balance gets the number asked for and limits it
  // again by the same rule. An asked count of 0 never warns.
  const unsigned threads = balance_threads(options.threads, races_of(grid).size());
  if (options.threads > threads)
    err << "trackpaws: --threads " << options.threads << ": running " << threads
        << " (no more than the races to play and the cores this process may use)\n";
  const std::vector<BalanceCell> cells = run_balance(grid, options.threads);
  write_balance_table(out, grid, cells);
  if (!options.out) return 0;
  std::ofstream table(*options.out / "balance-table.md");
  write_balance_table(table, grid, cells);
  // A stream that failed to open stays failed through the writes, so this one test covers the
  // opening too.
  if (!table) {
    err << "trackpaws: --out: cannot write " << (*options.out / "balance-table.md") << '\n';
    return 2;
  }
  try {
    write_balance_chart(*options.out / "balance.png", grid, cells);
  } catch (const std::exception& e) {
    err << "trackpaws: --out: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace trackpaws
