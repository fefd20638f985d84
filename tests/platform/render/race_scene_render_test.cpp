// One frame of the game's own race scene, drawn offscreen after the start: a real picture, the
// HUD's lap label exactly where its rectangle puts it, and the starting box's grilles swinging
// with their gates.

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "game.h"
#include "menu/race_mode.h"
#include "offscreen_fixture.h"
#include "platform/render/picture_checks.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

class RaceSceneRenderTest : public render_test::OffscreenFixture {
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

  SceneObject& at(const char* path) { return *rt.scenes().current()->object_at(path); }
  int differing(const Picture& a, const Picture& b) {
    return picture_checks::changed_pixels(a, b, kSize, {{0, 0}, glm::vec2(kSize)}).inside;
  }

  UiText& laps() {
    return *rt.scenes().current()->object_at("/Canvas/GameUI/Laps")->get_component<UiText>();
  }
};

TEST_F(RaceSceneRenderTest, ThePictureIsARaceAndTheLapLabelSitsInItsRectangle) {
  const Picture with_label = draw();
  EXPECT_GT(picture_checks::colour_count(with_label), 30u) << "the picture is nearly blank";

  // The same frame without the label's text: every pixel that changes is the label's.
  const std::string text = laps().text;
  ASSERT_FALSE(text.empty());
  laps().text.clear();
  const Picture without_label = draw();
  const ScreenRect rect = laps().screen_rect(glm::vec2(kSize));
  const auto [inside, outside] =
      picture_checks::changed_pixels(with_label, without_label, kSize, rect);
  EXPECT_GT(inside, 50) << "the lap label \"" << text << "\" is not drawn";
  EXPECT_EQ(outside, 0) << "pixels outside the lap label's rectangle changed with its text";
}

TEST_F(RaceSceneRenderTest, TheGrillesSwingWithTheirGates) {
  // The follow camera looks along the lanes through the front gate's place.
  const glm::quat shut(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat open = glm::angleAxis(glm::radians(-180.0f), glm::vec3(1, 0, 0));
  at("/DogBox/GrillBack").set_local_rotation(shut);
  at("/DogBox/GrillFront").set_local_rotation(shut);
  const Picture front_shut = draw();
  at("/DogBox/GrillFront").set_local_rotation(open);
  const Picture front_open = draw();
  EXPECT_GT(differing(front_shut, front_open), kSize.x * kSize.y / 50)
      << "the front grille should swing up out of the way with its gate";
  at("/DogBox/GrillFront").set_local_rotation(shut);
  EXPECT_LE(differing(front_shut, draw()), 20) << "shut again, the grille should be back";

  // The back grille swings with its own gate only.
  at("/DogBox/GrillBack").set_local_rotation(open);
  const Picture back_open = draw();
  at("/DogBox/GrillBack").set_local_rotation(shut);
  EXPECT_GT(differing(back_open, draw()), 0) << "the back grille should swing with its gate";
  EXPECT_LE(differing(front_shut, draw()), 20);
}

}  // namespace
}  // namespace trackpaws
