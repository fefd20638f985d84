// A long session: the menu and the race swapped in and out over and over. What one cycle costs,
// and the heap it leaves in use, must not grow with the cycles played before it.

#include <malloc.h>

#include <benchmark/benchmark.h>

#include "ads/ad_manager.h"
#include "game.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// To the menu and on to a race, a few frames of each, as a player going round and round.
void menu_and_race(Runtime& runtime) {
  for (const char* scene : {"MainMenu", "GamePlay"}) {
    runtime.scenes().load(scene);
    for (int frame = 0; frame < 4; ++frame)
      runtime.frame(kFrame);
  }
}

// The heap in use, blocks malloc maps on their own included: malloc maps a large block while its
// threshold is low and takes the next one of that size from the heap once a mapped one is freed,
// so counting only the heap would show a record of fixed size as growth between two runs.
double heap_kb() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0;
}

// The argument: cycles played before the measured ones. "heap_kb" is the heap in use after
// them; "growth_b" the bytes each measured cycle left in use.
void BM_MenuRaceCycleAfter(benchmark::State& state) {
  Runtime runtime;
  install_game(runtime);
  register_scene_folder(runtime, TRACKPAWS_SCENES_DIR);
  // The splash sets up the ad manager that lives through the session, as at a real start.
  runtime.scenes().load("loading");
  while (runtime.scenes().active_scene_name() != "MainMenu")
    runtime.frame(kFrame);
  for (int64_t cycle = 0; cycle < state.range(0); ++cycle)
    menu_and_race(runtime);
  const double before = heap_kb();
  for (auto _ : state)
    menu_and_race(runtime);
  state.counters["heap_kb"] = heap_kb();
  state.counters["growth_b"] =
      (heap_kb() - before) * 1024.0 / static_cast<double>(state.iterations());
  state.counters["log_lines"] = static_cast<double>(runtime.log().lines().size());
  state.counters["ad_loads"] = static_cast<double>(runtime.state<AdService>().loads().size());
  state.counters["ad_calls"] = static_cast<double>(Velmor::AdManager::calls(runtime).size());
}
BENCHMARK(BM_MenuRaceCycleAfter)
    ->Arg(0)
    ->Arg(20'000)
    ->Arg(60'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2'000);

}  // namespace
}  // namespace trackpaws
