// Reading and instancing a large scene file, from the file on disk to the built scene.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/base/json_text.h"
#include "platform/core/field_codec.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_file_source.h"
#include "platform/scenes/scene_files.h"
#include "platform/scenes/scene_plan.h"

namespace trackpaws {
namespace {

class Chime : public Resource {
 public:
  explicit Chime(std::string name) : Resource("sound", std::move(name)) {}
};

class Spinner : public Component {
 public:
  float speed = 0.0f;
  glm::vec3 axis{0.0f, 1.0f, 0.0f};
  int laps = 0;
};

class Follower : public Component {
 public:
  SceneObject* target = nullptr;
  Spinner* partner = nullptr;
  std::string label;
};

class Badge : public Component {
 public:
  Color tint;
  bool shown = true;
  Chime* sound = nullptr;
};

void install_bench_types(Runtime& rt) {
  rt.registry()
      .add<Spinner>("Spinner")
      .field("speed", &Spinner::speed)
      .field("axis", &Spinner::axis)
      .field("laps", &Spinner::laps);
  rt.registry()
      .add<Follower>("Follower")
      .field("target", &Follower::target)
      .field("partner", &Follower::partner)
      .field("label", &Follower::label);
  rt.registry()
      .add<Badge>("Badge")
      .field("tint", &Badge::tint)
      .field("shown", &Badge::shown)
      .field("sound", &Badge::sound);
  rt.registry().add_resource_kind(
      "sound", [](std::string name, const Json&) { return std::make_unique<Chime>(name); });
}

// One object with its 3 components; its follower refers to an object and a component of the
// next group, which the file has further down.
std::string object_json(int group, int item, int groups, int per_group,
                        const std::string& children) {
  const std::string name =
      item == 0 ? "Group" + std::to_string(group) : "Item" + std::to_string(item);
  const std::string next = "@/Group" + std::to_string((group + 1) % groups);
  const std::string partner = next + "/Item" + std::to_string(item % (per_group - 1) + 1);
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(item) + ", 0, " +
         std::to_string(group) + R"(], "rotation": [0, )" + std::to_string(item * 10) +
         R"(, 0], "components": [
  {"type": "Spinner", "fields": {"speed": )" +
         std::to_string(group % 7) +
         R"(.5, "axis": [0, 1, 0], "laps": 3}},
  {"type": "Follower", "fields": {"target": ")" +
         next + R"(", "partner": ")" + partner + R"(:Spinner", "label": "Runner )" + name + R"("}},
  {"type": "Badge", "fields": {"tint": "#ffcc00", "shown": true, "sound": "sound:Click"}}])" +
         children + "}";
}

// `groups` roots with `per_group - 1` children each.
std::string big_scene(int groups, int per_group) {
  std::string objects;
  for (int g = 0; g < groups; ++g) {
    std::string children = R"(, "children": [)";
    for (int i = 1; i < per_group; ++i)
      children += (i > 1 ? ",\n" : "\n") + object_json(g, i, groups, per_group, "");
    objects += (g > 0 ? ",\n" : "") + object_json(g, 0, groups, per_group, children + "]");
  }
  return R"({"scene": "Big", "resources": [{"kind": "sound", "name": "Click"}],
"objects": [
)" + objects +
         "\n]}\n";
}

void BM_LoadScene2000Objects(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("trackpaws-scene-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "big.json";
  const std::string text = big_scene(200, 10);
  std::ofstream(file, std::ios::binary) << text;

  Runtime rt;
  install_bench_types(rt);
  const scene_files::SceneFileSource source(file);
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>(rt, "Big");
    source.build(*scene, source.prepare());
    if (scene->objects().size() != 2000) state.SkipWithError("the scene was not built whole");
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["file_kB"] = static_cast<double>(text.size()) / 1000.0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

// The race scene's file and its prefabs read into a plan, as its first load in a process does.
void BM_ReadGamePlayPlan(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(scene_files::read_scene_plan(TRACKPAWS_SCENES_DIR "/GamePlay.json"));
}
BENCHMARK(BM_ReadGamePlayPlan)->Unit(benchmark::kMillisecond);

// The game's scene folder registered, as every headless start does: each file checked whole and
// its scene's name kept.
void BM_RegisterGameSceneFolder(benchmark::State& state) {
  for (auto _ : state) {
    const SceneFolder folder(TRACKPAWS_SCENES_DIR);
    benchmark::DoNotOptimize(&folder);
  }
}
BENCHMARK(BM_RegisterGameSceneFolder)->Unit(benchmark::kMillisecond);

// Every shipped scene and prefab file parsed into a tree, then only checked, from text in memory:
// the passes scene reads and registrations make, without the files and the plan.
std::vector<std::string> shipped_texts() {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TRACKPAWS_SCENES_DIR)) {
    if (entry.path().extension() == ".json") texts.push_back(read_text_file(entry.path()));
  }
  return texts;
}

void BM_ParseShippedSceneFiles(benchmark::State& state) {
  const std::vector<std::string> texts = shipped_texts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      const JsonTree tree(text, JsonComments::kAllowed);
      benchmark::DoNotOptimize(&tree.root());
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ParseShippedSceneFiles)->Unit(benchmark::kMicrosecond);

void BM_CheckShippedSceneFiles(benchmark::State& state) {
  const std::vector<std::string> texts = shipped_texts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(top_level_string(text, "scene", JsonComments::kAllowed));
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CheckShippedSceneFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
