// The game's own race scene seen from the infield towards the finish: confetti flies over the
// finish once the race is won, and not before.

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "game.h"
#include "menu/race_mode.h"
#include "offscreen_fixture.h"
#include "picture_checks.h"
#include "platform/view/camera.h"
#include "race/game_manager.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

class RaceConfettiRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_game(rt);
    rt.state<RaceModeState>().raceMode = GameMode::QuickRace;
    render_test::run_shipped_scene(rt, "GamePlay", 60 * 13);
    ASSERT_TRUE(find_game_manager(rt)->gameStart);
    renderer = std::make_unique<Renderer>(rt);
  }

  // The world alone, from the infield facing the finish and the stand, without the runners
  // (whose poses and dust change as the win holds them); no frame runs between two pictures,
  // so only what the race's state shows changes.
  Picture world_at_the_finish() {
    for (const char* hidden : {"/Canvas", "/Runners", "/QuickRace"})
      rt.scenes().current()->object_at(hidden)->set_active(false);
    SceneObject& eye = active_camera(rt)->object();
    eye.set_position({-13.0f, 3.0f, 4.0f});
    eye.set_rotation(glm::quat(glm::radians(glm::vec3(5.0f, 180.0f, 0.0f))));
    return draw();
  }
};

TEST_F(RaceConfettiRenderTest, ConfettiFliesOverTheFinishOnlyOnceTheRaceIsWon) {
  const Picture racing = world_at_the_finish();
  EXPECT_EQ(picture_checks::changed_pixels(racing, world_at_the_finish(), kSize,
                                           {{0, 0}, glm::vec2(kSize)})
                .inside,
            0)
      << "the picture changed with nothing won";
  find_game_manager(rt)->LevelCompleted();
  const Picture won = world_at_the_finish();
  EXPECT_GT(picture_checks::changed_pixels(racing, won, kSize, {{0, 0}, glm::vec2(kSize)}).inside,
            300)
      << "no confetti over the finish after the win";
}

}  // namespace
}  // namespace trackpaws
