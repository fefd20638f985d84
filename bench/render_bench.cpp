// Frames of a race-like scene drawn at 1280x720 without a window: the game's frame and the
// renderer together, as the window runs them. With Mesa's software renderer, run it on two
// cores (taskset -c 0,1 and LP_NUM_THREADS=2) for the figure a small machine would see.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/bots/tap_bot.h"
#include "app/options/race_start.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_error.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

constexpr glm::ivec2 kSize{1280, 720};

std::string json_vec(glm::vec3 v) {
  std::ostringstream out;
  out << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return out.str();
}

// An oval track with eight runners on it, a grandstand, trees and a HUD of labels and buttons.
std::string paddock_scene() {
  std::ostringstream objects;
  objects
      << R"({"name": "Lighting", "components": [{"type": "SceneLighting", "fields": {"skybox": "sky:Day"}}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Camera", "position": [0, 12, -40], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Ground", "components": [{"type": "MeshShape", "fields": {"primitive": "plane", "size": [300, 1, 300], "color": "#5a9a48"}}]},
    {"name": "Track", "components": [{"type": "Path", "fields": {"closed": true, "points": [)";
  for (int i = 0; i < 16; ++i) {
    const float a = 6.2832f * static_cast<float>(i) / 16.0f;
    objects << (i ? ", " : "") << json_vec({30.0f * std::cos(a), 0.0f, 18.0f * std::sin(a)});
  }
  objects << R"(]}}, {"type": "TrackRibbon", "fields": {"path": "@/Track:Path", "width": 8}}]})";
  for (int i = 0; i < 8; ++i) {
    objects
        << R"(, {"name": "Runner)" << i << R"(", "position": )"
        << json_vec({-6.0f + 1.6f * static_cast<float>(i), 0.0f, -18.0f})
        << R"(, "rotation": [0, 90, 0], "components": [{"type": "AnimalModel", "fields": {"species": "species:Dog", "runClip": "Run"}}, {"type": "ClipPlayer", "fields": {"clips": [{"name": "Run", "length": 0.6}], "defaultClip": "Run"}}]})";
  }
  for (int i = 0; i < 30; ++i) {
    const float a = 6.2832f * static_cast<float>(i) / 30.0f;
    const glm::vec3 at{50.0f * std::cos(a), 0.0f, 35.0f * std::sin(a)};
    objects
        << R"(, {"name": "Tree)" << i << R"(", "position": )" << json_vec(at)
        << R"(, "children": [{"name": "Trunk", "position": [0, 1.5, 0], "components": [{"type": "MeshShape", "fields": {"primitive": "cylinder", "size": [0.5, 3, 0.5], "color": "#6b4a2a"}}]},
               {"name": "Crown", "position": [0, 4, 0], "components": [{"type": "MeshShape", "fields": {"primitive": "sphere", "size": [3, 3, 3], "color": "#2f7a30"}}]}]})";
  }
  for (int i = 0; i < 6; ++i) {
    objects
        << R"(, {"name": "Stand)" << i << R"(", "position": )"
        << json_vec({-25.0f + 10.0f * static_cast<float>(i), 1.0f + 0.0f, 30.0f})
        << R"(, "components": [{"type": "MeshShape", "fields": {"size": [9, 2 , 6], "color": "#b0b0c0"}}]})";
  }
  objects
      << R"(, {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}], "children": [)";
  const char* labels[] = {"Lap 1 / 3", "01:23:45", "QuickRace", "Score 1200",
                          "Tap the right half to run"};
  for (int i = 0; i < 5; ++i) {
    objects
        << (i ? ", " : "") << R"({"name": "Label)" << i
        << R"(", "components": [{"type": "UiText", "fields": {"text": ")" << labels[i]
        << R"(", "fontSize": 32, "color": "#ffffff", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "offset": [20, )"
        << -20 - 50 * i << R"(], "size": [500, 50]}}]})";
  }
  objects
      << R"(, {"name": "Badge", "components": [{"type": "UiImage", "fields": {"sprite": "sprite:1st", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "offset": [-20, -20], "size": [96, 96]}}]},
    {"name": "Pause", "components": [{"type": "UiImage", "fields": {"sprite": "sprite:Pause", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "offset": [-20, 20], "size": [80, 80]}}, {"type": "UiButton"}]}]})";
  return R"({"scene": "Paddock", "resources": [{"kind": "sky", "name": "Day"}, {"kind": "species", "name": "Dog"},
    {"kind": "sprite", "name": "1st", "size": [96, 96], "icon": "badge", "place": 1}, {"kind": "sprite", "name": "Pause", "size": [80, 80], "icon": "pause"}],
    "objects": [)" +
         objects.str() + "]}";
}

// Runs and draws frames of `scene` until the benchmark has its figure; `skip` seconds of game
// are played undrawn first, and `before_frame` runs before each frame as the window's would.
void run_frames(benchmark::State& state, Runtime& runtime, const std::string& scene,
                double skip = 0.0, const std::function<void()>& before_frame = {}) {
  std::unique_ptr<OffscreenContext> context;
  try {
    context = std::make_unique<OffscreenContext>(kSize);
  } catch (const RenderError& e) {
    state.SkipWithError(e.what());
    return;
  }
  runtime.scenes().load(scene);
  const auto frame = [&] {
    if (before_frame) before_frame();
    runtime.frame(1.0 / 60);
  };
  frame();
  while (runtime.clock().unscaled_time < skip)
    frame();
  Renderer renderer(runtime);
  for (auto _ : state) {
    frame();
    renderer.draw(kSize);
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void BM_PaddockFrame(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("trackpaws-render-bench-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << paddock_scene();
  Runtime runtime;
  install_game(runtime);
  install_looks(runtime);
  const std::string scene = register_scene_file(runtime, file);
  run_frames(state, runtime, scene);
  std::filesystem::remove(file);
}
BENCHMARK(BM_PaddockFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own race scene with the bot tapping as the window's --race --autoplay does: a few
// seconds into the intro (`skip` 0) or with the runners on the track (`skip` 40 s of game).
void BM_RaceSceneFrame(benchmark::State& state) {
  Runtime runtime;
  install_game(runtime);
  install_looks(runtime);
  register_scene_folder(runtime, TRACKPAWS_SCENES_DIR);
  if (!runtime.scenes().has_scene("GamePlay")) {
    state.SkipWithError("no GamePlay scene in the game's scenes");
    return;
  }
  prepare_race(runtime, RaceChoice{});
  TapBot bot(runtime, Options{}.tap_rate);
  run_frames(state, runtime, "GamePlay", static_cast<double>(state.range(0)),
             [&bot] { bot.before_frame(); });
}
BENCHMARK(BM_RaceSceneFrame)
    ->Arg(0)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace trackpaws
