// Benchmark of the balance tool's races per second.
#include <benchmark/benchmark.h>

#include "app/bots/balance.h"

namespace trackpaws {
namespace {

// The balance tool on one thread: "races" counts races per second of wall time, so per core.
// Quick-race level 1 at a few rates, as a slice of the shipped grid.
void BM_BalanceRacesPerCore(benchmark::State& state) {
  BalanceGrid grid;
  grid.scenes = TRACKPAWS_SCENES_DIR;
  grid.stages = {stage_of(GameMode::QuickRace, 1)};
  grid.runners = {"Husky"};
  grid.tap_rates = {0, 3, 6};
  double races = 0;
  for (auto _ : state) {
    const std::vector<BalanceCell> cells = run_balance(grid, 1);
    races += static_cast<double>(cells.size());
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["races"] = benchmark::Counter(races, benchmark::Counter::kIsRate);
}
// The races run on a worker thread: the rate is over wall time.
BENCHMARK(BM_BalanceRacesPerCore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trackpaws
