// Benchmarks of whole races, the intro's frames and warm loads of "GamePlay".
#include <optional>
#include <sstream>

#include <benchmark/benchmark.h>

#include "app/bots/autoplay.h"
#include "app/bots/tap_bot.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "race/game_manager.h"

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

// The quick race's intro as the autoplay plays it, which never skips it: the camera's flight over
// the track, the runners walking into the box, the gates and the countdown. Each iteration loads a
// fresh race untimed and times its frames up to the start; "per_frame" is over those frames.
void BM_IntroFrames(benchmark::State& state) {
  const Options options;
  double frames = 0.0;
  std::optional<Runtime> runtime;
  for (auto _ : state) {
    state.PauseTiming();
    runtime.emplace();
    install_game(*runtime);
    register_scene_folder(*runtime, TRACKPAWS_SCENES_DIR);
    AutoplayRace race(*runtime, options);
    TapBot bot(*runtime, options.tap_rate);
    bot.before_frame();
    runtime->frame(options.dt);  // the frame that swaps the race in
    const gameManager* manager = find_game_manager(*runtime);
    state.ResumeTiming();
    if (!manager) {
      state.SkipWithError("the race scene did not load");
      break;
    }
    while (!manager->gameStart) {
      bot.before_frame();
      runtime->frame(options.dt);
      ++frames;
    }
  }
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntroFrames)->Unit(benchmark::kMillisecond);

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
