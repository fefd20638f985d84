#include <sstream>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

// One whole quick race of the game's scenes, intro included, stepped as fast as the host can.
// "speed" is game time over wall time: how many times faster than real time a race runs.
void BM_WholeQuickRace(benchmark::State& state) {
  Options options;
  options.autoplay = true;
  double game_seconds = 0.0;
  for (auto _ : state) {
    Runtime runtime;
    install_game(runtime);
    register_scene_folder(runtime, TRACKPAWS_SCENES_DIR);
    std::ostringstream out;
    run_autoplay(runtime, options, out);
    game_seconds += static_cast<double>(runtime.frame_count()) * options.dt;
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["speed"] = benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeQuickRace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackpaws
