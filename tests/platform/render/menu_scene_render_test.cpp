// The game's own main menu drawn offscreen: a real picture, and the cash label's digits inside
// the rectangle its layout gives it.

#include <gtest/gtest.h>

#include "game.h"
#include "offscreen_fixture.h"
#include "platform/render/picture_checks.h"
#include "platform/ui/widgets.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

class MenuSceneRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_game(rt);
    render_test::run_shipped_scene(rt, "MainMenu", 60);
    renderer = std::make_unique<Renderer>(rt);
  }

  UiText& cash() {
    return *rt.scenes()
                .current()
                ->object_at("/Canvas/MainMenu/CashBadge/Cash")
                ->get_component<UiText>();
  }
};

TEST_F(MenuSceneRenderTest, TheMenuIsDrawnAndTheCashSitsInItsLabel) {
  ASSERT_EQ(cash().text, "1000");
  const Picture with_cash = draw();
  EXPECT_GT(picture_checks::colour_count(with_cash), 30u) << "the picture is nearly blank";

  // The same frame without the digits: every pixel that changes is theirs.
  cash().text.clear();
  const Picture without_cash = draw();
  const ScreenRect rect = cash().screen_rect(glm::vec2(kSize));
  const auto [inside, outside] =
      picture_checks::changed_pixels(with_cash, without_cash, kSize, rect);
  EXPECT_GT(inside, 40) << "the cash is not drawn";
  EXPECT_EQ(outside, 0) << "the cash spills out of its label";
}

}  // namespace
}  // namespace trackpaws
