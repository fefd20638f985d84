// Tests of reading scene files and prefabs into scenes.
#include "platform/scenes/scene_files.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "scene_test_support.h"

namespace trackpaws {
namespace {

using scene_test::Chime;
using scene_test::install_scene_test_types;
using scene_test::Mood;
using scene_test::Probe;
using scene_test::ScratchFolder;
using scene_test::Ticker;
using ::testing::ElementsAre;

// Exercises the path from JSON scene files and prefabs to live objects in a Runtime. A test
// registers a file or a build function, asks the scene manager to load the scene by name, and runs
// at least one frame before it looks at the current scene. The test component types have to be
// installed in each runtime first, since the files name them. Results are checked either through
// live pointers or by dumping the scene back to JSON, where references become paths and can be
// compared between runtimes. Some tests use the fixture folder, while the others write their own
// files to a scratch folder.
const std::filesystem::path kFixtures =
    std::filesystem::path(TRACKPAWS_TEST_DATA) / "platform" / "scenes" / "fixtures";

void run_frames(Runtime& rt, int count) {
  for (int i = 0; i < count; ++i)
    rt.frame(1.0 / 60);
}

// Loads a fixture scene into a fresh runtime with the test types.
class LoadedScene : public ::testing::Test {
 protected:
  LoadedScene() { install_scene_test_types(rt); }

  Scene& load(const std::string& file) {
    // Registering returns the scene's name, which is what load takes; the file name plays no part
    // in it.
    rt.scenes().load(register_scene_file(rt, kFixtures / file));
    run_frames(rt, 1);
    // An EXPECT, because the fatal ASSERT macros need a function that returns void. The test
    // therefore goes on after a logged problem.
    EXPECT_THAT(rt.log().lines(), ElementsAre());
    return *rt.scenes().current();
  }

  // GoogleTest makes a new fixture object for each test, so resources, scenes and surviving
  // objects do not carry over between tests.
  Runtime rt;
};

// Gallery.json, made in code.
void build_gallery(Scene& s) {
  Runtime& rt = s.runtime();
  // Added before the lookup further down that gives the probe its sound.
  rt.resources().add(std::make_unique<Chime>("Click", 0.2f));
  SceneObject& manager = s.create_object("Manager");
  manager.set_tag("GameController");
  manager.set_local_position({1, 2, 3});
  manager.set_local_rotation(rotation_from_euler({0, 90, 0}));
  manager.set_local_scale({2, 2, 2});
  // This takes the manager out of the scene at the next load, a case the dump round trip depends
  // on.
  manager.set_survives_scene_changes(true);
  SceneObject& canvas = s.create_object("Canvas");
  SceneObject& panel = s.create_object("PausePanel", &canvas);
  panel.set_active(false);
  auto& panel_probe = panel.add_component<Probe>();
  SceneObject& hint = s.create_object("Hint", &panel);
  hint.set_tag("Respawn");

  auto& probe = manager.add_component<Probe>();
  probe.flag = true;
  probe.count = 3;
  probe.speed = 2.5f;
  probe.label = "Lap";
  probe.size = {64, 32};
  probe.offset = {0, 1, 0};
  probe.turn = rotation_from_euler({0, 45, 0});
  // 0xcc is 204, so green is 204 / 255 = 0.8.
  probe.tint = {1.0f, 0xcc / 255.0f, 0.0f, 1.0f};
  probe.mood = Mood::Eager;
  probe.target = &panel;
  probe.partner = &panel_probe;
  probe.sound = rt.resources().find<Chime>("sound", "Click");
  probe.laps = {1, 2, 3};
  probe.panels = {&canvas, &hint};
  // Two bindings on different components, one with an argument and one without, so both forms go
  // through the comparison with the file.
  probe.onClick = {{&probe, "Say", std::string("go")}, {&panel_probe, "Ping", {}}};
  manager.add_component<Ticker>().set_enabled(false);
}

TEST_F(LoadedScene, FileWithCommentsMatchesTheSameSceneBuiltInCode) {
  const Json from_file = dump_scene(load("Gallery.json"));

  // A second runtime, so the Click resource and the surviving manager of the first cannot leak
  // into the coded scene.
  Runtime coded;
  install_scene_test_types(coded);
  coded.scenes().register_scene("Gallery", build_gallery);
  coded.scenes().load("Gallery");
  // One frame, the same as load() runs, so anything that advances with frames has advanced equally
  // in both dumps.
  run_frames(coded, 1);

  EXPECT_EQ(from_file, dump_scene(*coded.scenes().current()));
}

TEST_F(LoadedScene, DumpReadsBackAsTheSameScene) {
  Json dumped = dump_scene(load("Gallery.json"));
  ScratchFolder folder;
  // Edited as a copy, because the untouched dump is what the reloaded scene is compared with
  // below.
  Json file = dumped;
  file["resources"] = Json::array();  // Click is known already
  rt.scenes().load(register_scene_file(rt, folder.write("again.json", file.dump())));
  run_frames(rt, 1);

  // The surviving manager moved out; the new scene has its own.
  EXPECT_THAT(rt.log().lines(), ElementsAre());
  EXPECT_EQ(dump_scene(*rt.scenes().current()), dumped);
}

TEST_F(LoadedScene, ReferencesReachLaterObjectsComponentsAndResources) {
  Scene& scene = load("Gallery.json");
  SceneObject* panel = scene.object_at("/Canvas/PausePanel");
  SceneObject* hint = scene.object_at("/Canvas/PausePanel/Hint");
  auto* probe = scene.object_at("/Manager")->get_component<Probe>();
  ASSERT_TRUE(panel && hint && probe);

  EXPECT_EQ(probe->target, panel);
  EXPECT_EQ(probe->partner, panel->get_component<Probe>());
  EXPECT_EQ(probe->sound, rt.resources().find("sound", "Click"));
  EXPECT_FLOAT_EQ(probe->sound->length, 0.2f);
  EXPECT_THAT(probe->panels, ElementsAre(scene.object_at("/Canvas"), hint));
  EXPECT_EQ(hint->tag(), "Respawn");
  // The bindings are checked by running them: each call must be recorded by its own target, "Say
  // go" by the manager's probe and "Ping" by the panel's, even though the panel is inactive.
  for (const HandlerBinding& binding : probe->onClick)
    EXPECT_TRUE(binding.invoke());
  EXPECT_THAT(probe->calls, ElementsAre("Say go"));
  EXPECT_THAT(probe->partner->calls, ElementsAre("Ping"));
}

TEST_F(LoadedScene, PrefabOverridesChangeOnlyWhatTheyName) {
  Scene& scene = load("Paddock.json");
  const Json runners = dump_scene(scene)["objects"][0]["children"];
  ASSERT_EQ(runners.size(), 2u);
  const Json& plain = runners[0];
  EXPECT_EQ(plain["name"], "Runner");
  EXPECT_EQ(plain["components"][0]["fields"]["target"], "@/Runners/Runner/Body");
  EXPECT_EQ(plain["children"][1]["components"][0]["fields"]["target"], "@/Runners/Runner/Badge");

  // The expectation starts as a copy of the instance without overrides and changes only the
  // overridden values, so an override that leaks into any other dumped field fails the comparison.
  Json expected = plain;
  expected["name"] = "Husky";
  expected["active"] = false;
  expected["position"] = {2, 0, -1};
  Json& probe = expected["components"][0]["fields"];
  probe["speed"] = 3;
  // "@./" follows each instance's own root.
  probe["target"] = "@/Runners/Husky/Body";
  probe["partner"] = "@/Runners/Husky/Body/Legs:Probe";
  // Children are reached by index: 0 is Body, whose own child 0 is Legs, and 1 is Badge.
  // Reordering them in the prefab breaks these lines.
  Json& body = expected["children"][0];
  body["active"] = false;
  body["children"][0]["components"][0]["enabled"] = false;
  body["children"][0]["components"][0]["fields"]["label"] = "fast legs";
  Json& badge = expected["children"][1]["components"][0]["fields"];
  badge["count"] = 9;
  badge["target"] = "@/Runners/Husky/Badge";
  EXPECT_EQ(runners[1], expected);
}

TEST_F(LoadedScene, SetFieldResolvesInTheLiveSceneAndNamesWhatDoesNotFit) {
  Scene& scene = load("Gallery.json");
  auto& probe = *scene.object_at("/Manager")->get_component<Probe>();

  set_field(probe, "count", 7);
  set_field(probe, "target", "@/Canvas");
  set_field(probe, "sound", "sound:Click");
  EXPECT_EQ(probe.count, 7);
  EXPECT_EQ(probe.target, scene.object_at("/Canvas"));
  EXPECT_EQ(dump_component(probe)["fields"]["target"], "@/Canvas");
  // Ticks is still 0 after the frame that load() ran, because the component is disabled.
  EXPECT_EQ(dump_component(*scene.object_at("/Manager")->get_component<Ticker>()),
            Json::parse(R"({"type": "Ticker", "enabled": false, "fields": {"ticks": 0}})"));

  // Paired by index with the errors below, so a new case needs an entry at the same place in both
  // arrays.
  const std::pair<const char*, Json> misfits[] = {
      {"count", "x"}, {"cont", 1}, {"target", "@/Nowhere"}, {"target", "@./Canvas"}};
  // Adjacent literals join into one string, so these seven make four messages. A comma belongs
  // only where a message ends.
  const char* errors[] = {
      R"(object "/Manager", component "Probe", field "count": expected a whole number, got "x")",
      R"(object "/Manager", component "Probe", field "cont": no such field (Probe has: flag, )"
      R"(count, speed, label, size, offset, turn, tint, mood, target, partner, sound, laps, )"
      R"(panels, onClick))",
      R"(object "/Manager", component "Probe", field "target": no object at "@/Nowhere")",
      R"(object "/Manager", component "Probe", field "target": "@./Canvas" is relative to a )"
      R"(prefab's root ("@./") and only works inside prefabs)"};
  for (std::size_t i = 0; i < std::size(misfits); ++i) {
    try {
      set_field(probe, misfits[i].first, misfits[i].second);
      // Reached only when set_field returns without throwing. It records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "no error for " << misfits[i].first;
    } catch (const FieldError& e) {
      EXPECT_EQ(std::string(e.what()), errors[i]);
    }
  }
  // Still the 7 set above: the rejected "x" did not disturb the old value.
  EXPECT_EQ(probe.count, 7);
}

TEST_F(LoadedScene, LoadsOnALoadingThread) {
  const std::string name = register_scene_file(rt, kFixtures / "Paddock.json");
  rt.scenes().load_async(name);
  // Gives the load its async_load_frames and one frame more before the result is checked.
  run_frames(rt, rt.scenes().async_load_frames + 1);
  EXPECT_EQ(rt.scenes().active_scene_name(), "Paddock");
  EXPECT_NE(rt.scenes().current()->object_at("/Runners/Husky/Body/Legs"), nullptr);
}

TEST(SceneFileResources, FirstDeclarationStaysAndFailedScenesAddNone) {
  Runtime rt;
  install_scene_test_types(rt);
  ScratchFolder folder;
  // Writes and registers a small scene file. Both lists are passed as comma-separated JSON entries
  // without the surrounding brackets.
  const auto scene = [&](const std::string& name, const std::string& resources,
                         const std::string& objects) {
    return register_scene_file(
        rt, folder.write(name + ".json", R"({"scene": ")" + name + R"(", "resources": [)" +
                                             resources + R"(], "objects": [)" + objects + "]}"));
  };
  scene("One", R"({"kind": "sound", "name": "Click", "length": 0.2})", "");
  // Click clashes with the one from scene One, and Boom is declared twice in this file. In both
  // cases the earlier length must win: 0.2 for Click and 1 for Boom.
  scene("Two",
        R"({"kind": "sound", "name": "Click", "length": 0.5},
           {"kind": "sound", "name": "Boom", "length": 1},
           {"kind": "sound", "name": "Boom", "length": 2})",
        R"({"name": "A", "components": [{"type": "Probe", "fields": {"sound": "sound:Boom"}}]})");
  // The unknown component type makes this load fail, though its resource entry is well formed.
  scene("Broken", R"({"kind": "sound", "name": "Late", "length": 1})",
        R"({"name": "A", "components": [{"type": "Nope"}]})");

  // The order matters: One has to declare Click before Two does, and Broken comes last so that Two
  // is the scene left active.
  for (const char* name : {"One", "Two", "Broken"}) {
    rt.scenes().load(name);
    run_frames(rt, 1);
  }

  EXPECT_EQ(rt.scenes().active_scene_name(), "Two");
  EXPECT_FLOAT_EQ(rt.resources().find<Chime>("sound", "Click")->length, 0.2f);
  auto* boom = rt.resources().find<Chime>("sound", "Boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_FLOAT_EQ(boom->length, 1.0f);
  // An object can refer to a resource that its own file declares.
  EXPECT_EQ(rt.scenes().find("A")->get_component<Probe>()->sound, boom);
  EXPECT_EQ(rt.resources().find("sound", "Late"), nullptr);
}

// A scene is read again only when a file of it shows a later write time: the scene file or any
// prefab it uses, each as its read found it.
TEST(SceneFileReloads, AnEditedPrefabShowsAtTheNextLoad) {
  Runtime rt;
  install_scene_test_types(rt);
  ScratchFolder folder;
  const auto runner = [](const std::string& label) {
    return R"({"prefab": "runner", "object": {"name": "Runner", "components": [)"
           R"({"type": "Probe", "fields": {"label": ")" +
           label + R"("}}]}})";
  };
  const auto prefab = folder.write("prefabs/runner.json", runner("first"));
  // This file is not written again, so a later change in the labels can come only from the prefab.
  register_scene_file(rt, folder.write("race.json", R"({"scene": "Race", "objects": [
    {"prefab": "runner", "name": "Lead"}, {"prefab": "runner", "name": "Tail"}]})"));
  // Each call loads the scene anew and reads both instances, so a stale copy of either would show.
  const auto labels = [&] {
    rt.scenes().load("Race");
    run_frames(rt, 1);
    return std::vector<std::string>{rt.scenes().find("Lead")->get_component<Probe>()->label,
                                    rt.scenes().find("Tail")->get_component<Probe>()->label};
  };
  EXPECT_THAT(labels(), ElementsAre("first", "first"));

  // Rewritten but with the write time it had: the plan read before is built again.
  const auto written = std::filesystem::last_write_time(prefab);
  // Writing gives the file a new write time, so the old time has to be put back after this and not
  // before.
  folder.write("prefabs/runner.json", runner("second"));
  std::filesystem::last_write_time(prefab, written);
  EXPECT_THAT(labels(), ElementsAre("first", "first"));

  // Only the time changes here; the text has said "second" since the rewrite above. Five seconds
  // is a step that even coarse file timestamps can show.
  std::filesystem::last_write_time(prefab, written + std::chrono::seconds(5));
  EXPECT_THAT(labels(), ElementsAre("second", "second"));
}

}  // namespace
}  // namespace trackpaws
