// Tests of the path mover's fields as scene files set them, extensions included.
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/paths/track_fixture.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What a race module adds to every runner: a start flag read from the scene file that holds back
// runners not flagged, and a per-frame step that notes how far the runner had got in its first
// three frames, and then rests.
class StartFlag : public PathMoverExtension {
 public:
  bool isStart = false;
  std::vector<double> distances_before_step;

  bool on_start(PathMover&) override { return isStart; }
  bool on_tick(PathMover& mover) override {
    distances_before_step.push_back(mover.has_movement() ? mover.movement()->distance : -1.0);
    return distances_before_step.size() < 3;
  }
};

class UnusedExtension : public PathMoverExtension {};

class PathMoverFieldsTest : public ::testing::Test, public TrackFixture {
 protected:
  PathMoverFieldsTest() {
    rt.state<PathMoverExtensions>().add<StartFlag>();
    rt.registry().extend<PathMover>().field(
        "isStart", [](PathMover& m) -> bool& { return m.extension<StartFlag>().isStart; });
  }

  // Fills each runner's fields as the scene reader does, from what a scene file would say.
  void load_runners(const std::vector<std::string>& runner_fields) {
    load([&](Scene& scene) {
      SceneObject& track = scene.create_object("Track");
      add_path(scene, "Lane1", {{0, 0, 0}, {100, 0, 0}}, false, &track);
      SceneResolver resolver(scene, rt);
      for (std::size_t i = 0; i < runner_fields.size(); ++i) {
        SceneObject& o = scene.create_object("Runner" + std::to_string(i + 1));
        PathMover& mover = o.add_component<PathMover>();
        const Json fields = Json::parse(runner_fields[i]);
        for (const auto& [name, value] : fields.items())
          mover.type()->find_field(name)->set(mover, value, resolver);
        runners.push_back(&mover);
      }
    });
  }

  std::vector<PathMover*> runners;
};

TEST_F(PathMoverFieldsTest, SceneFieldsFillTheMoverAndItsExtensions) {
  load_runners({
      R"({"path": "@/Track/Lane1:Path", "speed": 6, "startOnAwake": true, "loopMode": "loop",
          "faceAlongPath": false, "isStart": true})",
      R"({"path": "@/Track/Lane1:Path", "speed": 6, "startOnAwake": true})",
  });
  run(2.0 / 60);
  PathMover& flagged = *runners[0];
  PathMover& held = *runners[1];

  EXPECT_EQ(flagged.path->object().path(), "/Track/Lane1");
  EXPECT_EQ(flagged.loopMode, LoopMode::Loop);
  EXPECT_FALSE(flagged.faceAlongPath);
  EXPECT_EQ(flagged.type()->find_field("isStart")->get(flagged), Json(true));
  EXPECT_EQ(held.type()->find_field("isStart")->get(held), Json(false));
  // The extension's first-frame hook ran before the mover's own start; its step before each
  // advance.
  EXPECT_TRUE(flagged.is_playing());
  EXPECT_FALSE(held.has_movement());
  EXPECT_THAT(flagged.extension<StartFlag>().distances_before_step,
              ElementsAre(0.0, ::testing::DoubleNear(0.1, 1e-9), ::testing::DoubleNear(0.2, 1e-9)));
  EXPECT_THAT(held.extension<StartFlag>().distances_before_step, ElementsAre(-1.0, -1.0, -1.0));

  // Resting, the extension is called no more; the mover goes on.
  run(2.0 / 60);
  EXPECT_EQ(flagged.extension<StartFlag>().distances_before_step.size(), 3u);
  EXPECT_EQ(held.extension<StartFlag>().distances_before_step.size(), 3u);
  EXPECT_NEAR(flagged.movement()->distance, 0.5, 1e-9);
}

TEST_F(PathMoverFieldsTest, BadFieldValuesNameWhatWasExpected) {
  load_runners({"{}"});
  PathMover& mover = *runners[0];
  SceneResolver resolver(*rt.scenes().current(), rt);
  auto message = [&](const char* field, const char* json) {
    try {
      mover.type()->find_field(field)->set(mover, Json::parse(json), resolver);
    } catch (const FieldError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };

  EXPECT_THAT(message("loopMode", R"("pingpong")"), HasSubstr(R"(one of "none", "loop")"));
  EXPECT_THAT(message("path", R"("@/Track/Lane9:Path")"), HasSubstr("/Track/Lane9"));
  EXPECT_THAT(message("isStart", "3"), HasSubstr("true or false"));
}

TEST_F(PathMoverFieldsTest, ExtensionsMustBeAddedOnce) {
  load_runners({"{}"});
  EXPECT_THROW(rt.state<PathMoverExtensions>().add<StartFlag>(), std::logic_error);
  EXPECT_THROW(runners[0]->extension<UnusedExtension>(), std::logic_error);
}

}  // namespace
}  // namespace trackpaws
