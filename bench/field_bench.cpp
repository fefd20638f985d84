// Races on the real track with big fields: the game's race scene with N more runners made from
// the runner prefab, spread over the eight lanes behind the box, each with its lane's path, its
// place in the box and the finish line. Frames are timed once the race is under way.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/race_start.h"
#include "game.h"
#include "platform/core/component.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;
constexpr int kLanes = 8;
// The intro can be skipped from 8 s on; the countdown takes 3 s more, then the runners are off.
constexpr int kFramesBeforeSkip = 510;
constexpr int kFramesOfCountdown = 240;

Json field_runner(int index) {
  const int lane = index % kLanes;
  const std::string lane_name = "Lane" + std::to_string(lane);
  const float behind = -9.0f - 1.5f * static_cast<float>(index / kLanes);
  return {{"prefab", "runner"},
          {"name", "FieldRunner" + std::to_string(index)},
          {"overrides",
           {{"position", {behind, 0, -10.0f - 1.2f * static_cast<float>(lane)}},
            {"rotation", {0, 90, 0}},
            {"components",
             {{"PathMover", {{"path", "@/Track/" + lane_name + ":Path"}}},
              {"moveToPoint", {{"WayPoint", {"@/Track/Places/" + lane_name}}}},
              {"checkTrigger", {{"FinishPoint", "@/Track/FinishLine"}}}}}}}};
}

// Writes the race scene with `runners` more runners into a folder of its own, beside a copy of
// the game's prefabs, and returns the scene file.
fs::path write_field_scene(int runners) {
  const fs::path scenes = TRACKPAWS_SCENES_DIR;
  const fs::path folder =
      fs::temp_directory_path() / ("trackpaws_field_" + std::to_string(runners));
  fs::create_directories(folder);
  fs::copy(scenes / "prefabs", folder / "prefabs",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ifstream in(scenes / "GamePlay.json");
  Json scene = Json::parse(in, nullptr, true, true);
  for (int i = 0; i < runners; ++i)
    scene["objects"].push_back(field_runner(i));
  const fs::path file = folder / "GamePlay.json";
  std::ofstream(file) << scene.dump();
  return file;
}

// A five-lap quick race (level 6) of the field, its frames timed from the start on; the figure
// "per_runner" is the frame's time shared out over the field's own runners.
void BM_FieldRaceFrame(benchmark::State& state) {
  const int runners = static_cast<int>(state.range(0));
  const fs::path file = write_field_scene(runners);
  Runtime runtime;
  install_game(runtime);
  RaceChoice race;
  race.level = 6;
  prepare_race(runtime, race);
  runtime.scenes().load(register_scene_file(runtime, file));
  for (int i = 0; i < kFramesBeforeSkip; ++i)
    runtime.frame(kFrame);
  runtime.scenes().find("GameManager")->components().front()->call("SkipAnimation");
  for (int i = 0; i < kFramesOfCountdown; ++i)
    runtime.frame(kFrame);
  for (auto _ : state)
    runtime.frame(kFrame);
  state.counters["per_runner"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * runners,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldRaceFrame)->Arg(8)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
