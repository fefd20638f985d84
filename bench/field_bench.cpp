// Races on the real track with big fields: the game's race scene filled up to N runners with
// runners made from the runner prefab, spread over the eight lanes behind the box, each with its
// lane's path, its place in the box and the finish line. Frames are timed while the race is under
// way.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/bots/autoplay.h"
#include "app/bots/tap_bot.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;
constexpr int kLanes = 8;
// A race the player has not finished in ten minutes of play is timed no further.
constexpr int kMostRaceFrames = 36'000;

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
// the game's prefabs, and returns the scene file. The folder is this process's, so two benches
// running at once do not write over each other's scenes.
fs::path write_field_scene(int runners) {
  const fs::path scenes = TRACKPAWS_SCENES_DIR;
  const fs::path folder =
      fs::temp_directory_path() /
      ("trackpaws_field_" + std::to_string(getpid()) + "_" + std::to_string(runners));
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

// Plays frames of the race, the bot tapping, until it has started; its manager then, or null.
const gameManager* play_to_start(Runtime& runtime, AutoplayRace& race, TapBot& bot) {
  const gameManager* manager = nullptr;
  for (int frame = 0; frame < kMostRaceFrames && !(manager && manager->gameStart); ++frame) {
    bot.before_frame();
    runtime.frame(kFrame);
    race.skip_intro();
    manager = find_game_manager(runtime);
  }
  return manager && manager->gameStart ? manager : nullptr;
}

// How many runners the game's own race sends off under these options.
int own_runners(const Options& options) {
  const fs::path file = write_field_scene(0);
  int own = 0;
  {
    Runtime runtime;
    install_game(runtime);
    register_scene_file(runtime, file);
    AutoplayRace race(runtime, options);
    TapBot bot(runtime, options.tap_rate);
    if (play_to_start(runtime, race, bot))
      own = static_cast<int>(runtime.scenes().current()->find_components<checkTrigger>().size());
  }
  fs::remove_all(file.parent_path());
  return own;
}

// The running frames, to the decision; how many. A function of its own, never inlined, so that a
// profiler can be told to look at these frames alone (callgrind --toggle-collect='*race_frames*').
[[gnu::noinline]] int race_frames(Runtime& runtime, TapBot& bot, const gameManager& manager) {
  int frames = 0;
  for (; frames < kMostRaceFrames && !manager.race_decided(); ++frames) {
    bot.before_frame();
    runtime.frame(kFrame);
  }
  return frames;
}

// A five-lap quick race (level 6) of N runners, the game's own and enough more to make N, the
// player's runner tapped by the bot as in the autoplay. Each iteration plays a fresh race; only
// its running frames are timed, from the start to the player's finish, so every timed frame moves
// the whole field. "per_frame" and "per_runner" (the frame shared out over the N) are over those
// frames.
void BM_FieldRaceFrame(benchmark::State& state) {
  const int runners = static_cast<int>(state.range(0));
  Options options;
  options.race.level = 6;
  const int own = own_runners(options);
  if (own == 0 || own > runners) {
    state.SkipWithError("the game's own race does not start with at most N runners");
    return;
  }
  const fs::path file = write_field_scene(runners - own);
  double timed_frames = 0.0;
  std::optional<Runtime> runtime;
  for (auto _ : state) {
    state.PauseTiming();
    runtime.emplace();
    install_game(*runtime);
    register_scene_file(*runtime, file);
    AutoplayRace race(*runtime, options);
    TapBot bot(*runtime, options.tap_rate);
    const gameManager* manager = play_to_start(*runtime, race, bot);
    state.ResumeTiming();
    if (!manager) {
      state.SkipWithError("the field's race did not start");
      break;
    }
    timed_frames += race_frames(*runtime, bot, *manager);
  }
  runtime.reset();
  fs::remove_all(file.parent_path());
  state.counters["per_frame"] =
      benchmark::Counter(timed_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_runner"] = benchmark::Counter(
      timed_frames * runners, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldRaceFrame)->Arg(8)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackpaws
