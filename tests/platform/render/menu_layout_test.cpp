// Every menu and shop screen of the game at the window sizes players use: each button on the
// screen, clear of the others, and the top banner's strip free of buttons and words.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/render/ui_layout.h"
#include "platform/ui/widgets.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The strip the top banner takes: 50 pixels of a 1280x720 layout, across the screen.
ScreenRect banner_strip(glm::vec2 screen) {
  const float height = 50.0f * interface_scale(screen, {1280.0f, 720.0f});
  return {{0.0f, screen.y - height}, screen};
}

class MenuLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_game(rt);
    render_test::run_shipped_scene(rt, "MainMenu", 60 * 5);
  }

  // Shows the panel at `path` alone among the panels of its canvas.
  void show_only(const std::string& path) {
    for (const char* canvas : {"/Canvas", "/Shops/Canvas"}) {
      for (SceneObject* panel : rt.scenes().current()->object_at(canvas)->children())
        panel->set_active(false);
    }
    rt.scenes().current()->object_at(path)->set_active(true);
    rt.frame(1.0 / 60);
  }

  Runtime rt;
};

TEST_F(MenuLayoutTest, EveryButtonIsOnScreenApartFromTheOthersAndClearOfTheBanner) {
  const char* screens[] = {"/Canvas/MainMenu",       "/Canvas/SettingPanel",
                           "/Canvas/LevelSelection", "/Canvas/TournamentPanel",
                           "/Canvas/ExitPanel",      "/Shops/Canvas/Carousel",
                           "/Shops/Canvas/DogShop",  "/Shops/Canvas/OpponentShop"};
  const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {720, 1280}};
  for (const char* path : screens) {
    show_only(path);
    for (const glm::ivec2 size : sizes) {
      const glm::vec2 screen(size);
      const std::string at =
          std::string(path) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y) + ": ";
      std::vector<ShownWidget> buttons;
      for (const ShownWidget& shown : shown_widgets(rt, screen)) {
        const std::string name = shown.widget->object().path();
        const bool is_text = dynamic_cast<const UiText*>(shown.widget) != nullptr;
        const bool is_button = dynamic_cast<const UiButton*>(shown.widget) ||
                               dynamic_cast<const UiToggle*>(shown.widget);
        if ((is_text && !static_cast<const UiText*>(shown.widget)->text.empty()) || is_button) {
          EXPECT_FALSE(overlap(shown.rect, banner_strip(screen)))
              << at << name << " is under the banner";
        }
        if (!is_button) continue;
        EXPECT_TRUE(shown.rect.min.x >= 0 && shown.rect.min.y >= 0 &&
                    shown.rect.max.x <= screen.x && shown.rect.max.y <= screen.y)
            << at << name << " reaches off the screen";
        for (const ShownWidget& other : buttons) {
          EXPECT_FALSE(overlap(shown.rect, other.rect))
              << at << name << " overlaps " << other.widget->object().path();
        }
        buttons.push_back(shown);
      }
      EXPECT_FALSE(buttons.empty()) << at << "no button shows";
    }
  }
}

}  // namespace
}  // namespace trackpaws
