// One scene folder registered in many runtimes: its files are read once for all of them, and
// runtimes on several threads load from it at once, each building a scene of its own.

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scenes/scene_files.h"
#include "scene_test_support.h"

namespace trackpaws {
namespace {

using scene_test::install_scene_test_types;
using scene_test::Probe;
using scene_test::ScratchFolder;

constexpr const char* kRace = R"({"scene": "Race", "objects": [
  {"prefab": "runner", "name": "Lead", "position": [1, 0, 2]},
  {"name": "Clock", "components": [{"type": "Probe", "fields": {"count": 3, "target": "@/Lead"}}]}
]})";
constexpr const char* kRunner = R"({"prefab": "runner", "object": {"name": "Runner",
  "components": [{"type": "Probe", "fields": {"label": "runner", "partner": "@/Clock:Probe"}}]}})";

std::unique_ptr<Runtime> runtime_with(const SceneFolder& scenes) {
  auto runtime = std::make_unique<Runtime>();
  install_scene_test_types(*runtime);
  scenes.register_in(*runtime);
  return runtime;
}

// What a player of the scene would find in it once loaded.
void expect_race_built(Runtime& runtime) {
  ASSERT_EQ(runtime.scenes().active_scene_name(), "Race")
      << ::testing::PrintToString(runtime.log().lines());
  const Probe* clock = runtime.scenes().find("Clock")->get_component<Probe>();
  SceneObject* lead = runtime.scenes().find("Lead");
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(clock->count, 3);
  EXPECT_EQ(clock->target, lead);
  EXPECT_EQ(lead->get_component<Probe>()->partner, clock);
  EXPECT_EQ(lead->local_position(), glm::vec3(1, 0, 2));
}

TEST(SharedSceneFolder, RuntimesOnManyThreadsLoadTheirOwnScenesFromOneReading) {
  ScratchFolder folder;
  folder.write("race.json", kRace);
  folder.write("prefabs/runner.json", kRunner);
  const SceneFolder scenes(folder.path());

  constexpr int kThreads = 6;
  std::vector<std::unique_ptr<Runtime>> runtimes;
  for (int i = 0; i < kThreads; ++i)
    runtimes.push_back(runtime_with(scenes));
  {
    std::vector<std::jthread> threads;
    for (auto& runtime : runtimes)
      threads.emplace_back([&runtime] {
        for (int load = 0; load < 3; ++load) {
          runtime->scenes().load("Race");
          runtime->frame(1.0 / 60);
        }
      });
  }
  for (auto& runtime : runtimes)
    expect_race_built(*runtime);
  // Each runtime has objects of its own.
  EXPECT_NE(runtimes[0]->scenes().find("Lead"), runtimes[1]->scenes().find("Lead"));
}

TEST(SharedSceneFolder, AFileIsReadOnceForAllItsRuntimesWhileUnchanged) {
  ScratchFolder folder;
  const auto race = folder.write("race.json", kRace);
  folder.write("prefabs/runner.json", kRunner);
  const SceneFolder scenes(folder.path());
  const auto first = runtime_with(scenes);
  first->scenes().load("Race");
  first->frame(1.0 / 60);

  // The file now says something else, though its write time says it is as it was.
  const auto written = std::filesystem::last_write_time(race);
  folder.write("race.json", R"({"scene": "Race", "objects": [{"name": "Other"}]})");
  std::filesystem::last_write_time(race, written);
  const auto second = runtime_with(scenes);
  second->scenes().load("Race");
  second->frame(1.0 / 60);
  expect_race_built(*second);

  // An edit that shows in the write time is read at the next load, in any of the runtimes.
  std::filesystem::last_write_time(race, written + std::chrono::seconds(5));
  first->scenes().load("Race");
  first->frame(1.0 / 60);
  EXPECT_NE(first->scenes().find("Other"), nullptr);
  EXPECT_EQ(first->scenes().find("Clock"), nullptr);
}

TEST(SharedSceneFolder, EveryRuntimeHearsOfTheFilesSkipped) {
  ScratchFolder folder;
  folder.write("race.json", kRace);
  folder.write("broken.json", R"({"scene": "Broken")");
  const SceneFolder scenes(folder.path());
  for (int i = 0; i < 2; ++i) {
    const auto runtime = runtime_with(scenes);
    EXPECT_THAT(runtime->log().lines(),
                ::testing::ElementsAre(::testing::StartsWith(
                    "Scene file skipped: " + (folder.path() / "broken.json").string() + ":1:19:")));
    EXPECT_TRUE(runtime->scenes().has_scene("Race"));
    EXPECT_FALSE(runtime->scenes().has_scene("Broken"));
  }
}

}  // namespace
}  // namespace trackpaws
