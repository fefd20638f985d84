// Every quick-race level against the environment it must leave: the rows 1 to 3 and 7 to 9, and
// the scene as built for any other value.

#include <string>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/view/lighting.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

// Loads one fixture scene per level number and compares what is left active, where the player
// stands and which light and sky are set with a row of expected values. The level goes in through
// the preferences before the scene is loaded, and one frame runs before anything is read. The rows
// sit in the table at the end, each becoming a test of its own with a new runtime.
struct Expected {
  int level;
  bool level_one, level_two, terrain_one, terrain_two, fx;
  glm::vec3 player;
  float ambient;
  const char* sky;
};

// Three different places, so the player's position alone tells whether it was moved to one of the
// two points or left where the scene file put it.
const glm::vec3 kBuilt{1, 2, 3}, kPointOne{10, 0, 0}, kPointTwo{-20, 0, 5};

class LevelSetupTest : public ::testing::TestWithParam<Expected> {
 protected:
  LevelSetupTest() { install_game(rt); }

  // The object found is used without a check, so each path passed in must exist in the fixture,
  // even when its object is inactive.
  bool active(const std::string& path) {
    return rt.scenes().current()->object_at(path)->active_in_hierarchy();
  }

  Runtime rt;
};

TEST_P(LevelSetupTest, TheEnvironmentFollowsTheLevel) {
  const Expected& e = GetParam();
  // Must come before the load, so that the number is already there whenever the scene's components
  // read it.
  rt.preferences().set_int(keys::LevelNumber, e.level);
  rt.scenes().load(register_scene_file(
      rt, std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/level_setup.json"));
  rt.frame(1.0 / 60);
  EXPECT_EQ(active("/LevelOne"), e.level_one);
  EXPECT_EQ(active("/LevelTwo"), e.level_two);
  EXPECT_EQ(active("/TerrainOne"), e.terrain_one);
  EXPECT_EQ(active("/TerrainTwo"), e.terrain_two);
  EXPECT_EQ(active("/fx"), e.fx);
  EXPECT_EQ(rt.scenes().current()->object_at("/Player")->position(), e.player);
  const RenderSettings& settings = rt.state<RenderSettings>();
  EXPECT_FLOAT_EQ(settings.ambientIntensity, e.ambient);
  // A missing sky ends the test here, because the next line reads its name through the pointer.
  ASSERT_NE(settings.skybox, nullptr);
  EXPECT_EQ(settings.skybox->name(), e.sky);
}

// The numbers 0, 4, 5, 6, 10 and -1 lie just outside or between the two handled ranges, and must
// leave the scene untouched.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSetupTest,
    ::testing::Values(Expected{1, true, false, false, false, true, kPointOne, 0.9f, "One"},
                      Expected{2, true, false, true, false, true, kPointOne, 3.0f, "One"},
                      Expected{3, true, false, false, false, true, kPointOne, 2.25f, "One"},
                      Expected{7, false, true, false, false, true, kPointTwo, 1.5f, "Two"},
                      Expected{8, false, true, false, true, true, kPointTwo, 1.5f, "Two"},
                      Expected{9, false, true, false, false, false, kPointTwo, 1.5f, "Two"},
                      Expected{0, false, false, false, false, true, kBuilt, 1.5f, "Built"},
                      Expected{4, false, false, false, false, true, kBuilt, 1.5f, "Built"},
                      Expected{5, false, false, false, false, true, kBuilt, 1.5f, "Built"},
                      Expected{6, false, false, false, false, true, kBuilt, 1.5f, "Built"},
                      Expected{10, false, false, false, false, true, kBuilt, 1.5f, "Built"},
                      Expected{-1, false, false, false, false, true, kBuilt, 1.5f, "Built"}),
    [](const ::testing::TestParamInfo<Expected>& info) {
      // GoogleTest names may not contain a minus sign, so -1 becomes "Minus1" while 7 becomes
      // "Level7".
      const int level = info.param.level;
      return level < 0 ? "Minus" + std::to_string(-level) : "Level" + std::to_string(level);
    });

}  // namespace
}  // namespace trackpaws
