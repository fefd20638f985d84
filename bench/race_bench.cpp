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
  double frames = 0.0;
  for (auto _ : state) {
    Runtime runtime;
    install_game(runtime);
    register_scene_folder(runtime, TRACKPAWS_SCENES_DIR);
    std::ostringstream out;
    run_autoplay(runtime, options, out);
    game_seconds += static_cast<double>(runtime.frame_count()) * options.dt;
    frames += static_cast<double>(runtime.frame_count());
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["speed"] = benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeQuickRace)->Unit(benchmark::kMillisecond);

// Loading "GamePlay" again, as retry and next do: the scene is swapped in and its first frame
// run. The first load, which reads the files, is not timed.
void BM_WarmLoadGamePlay(benchmark::State& state) {
  Runtime runtime;
  install_game(runtime);
  register_scene_folder(runtime, TRACKPAWS_SCENES_DIR);
  runtime.scenes().load("GamePlay");
  runtime.frame(1.0 / 60);
  for (auto _ : state) {
    runtime.scenes().load("GamePlay");
    runtime.frame(1.0 / 60);
  }
}
BENCHMARK(BM_WarmLoadGamePlay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackpaws
