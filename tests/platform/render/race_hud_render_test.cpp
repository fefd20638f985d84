// The game's race frame drawn offscreen at the window sizes players use: every HUD label inside
// the screen, clear of the others, and drawn only inside its own rectangle; and the player's
// marker on the screen in every view the CAM button steps through.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options/race_start.h"
#include "game.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_error.h"
#include "platform/render/renderer.h"
#include "platform/render/world_markers.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

// The fixture holds just the runtime. A test that draws makes its own context and renderer, since
// the size changes from case to case, and declares the context first so that the renderer is
// destroyed while its context still exists.
class RaceHudRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      // The probe is gone at the end of the try block: it only finds out whether a context can be
      // made. The skip returns from SetUp before the race is loaded.
      OffscreenContext probe({64, 64});
    } catch (const RenderError& e) {
      GTEST_SKIP() << e.what();
    }
    install_game(rt);
    prepare_race(rt, RaceChoice{});  // a quick race, as the menu would start it
    // The run has to reach past the countdown: after 60 * 10 the countdown is still up, as a test
    // below asserts, and after 60 * 15 the race has started.
    render_test::run_shipped_scene(rt, "GamePlay", 60 * 15);
    ASSERT_TRUE(find_game_manager(rt)->gameStart);
  }

  // The HUD's shown labels with text, and its buttons.
  std::vector<UiElement*> hud(bool labels) {
    std::vector<UiElement*> found;
    for (SceneObject* child : rt.scenes().current()->object_at("/Canvas/GameUI")->children()) {
      if (!child->active_in_hierarchy()) continue;
      // One call gives either labels or buttons, so a caller that passed true may cast what it
      // gets to UiText. Empty labels are left out, as clearing their text would change no pixel.
      if (auto* text = child->get_component<UiText>(); labels && text && !text->text.empty())
        found.push_back(text);
      if (auto* button = child->get_component<UiButton>(); !labels && button)
        found.push_back(button);
    }
    return found;
  }

  Runtime rt;
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  // The comparisons are strict, so rectangles that just share an edge, such as x 0 to 10 and x 10
  // to 20, don't overlap.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::size_t changed_pixels_outside(const Picture& a, const Picture& b, const ScreenRect& rect,
                                   int* inside) {
  // The count inside is added to what `inside` already holds, so the caller sets it to zero first.
  // Both pictures must have the size of `a`, whose width and height drive the loop.
  std::size_t outside = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::size_t at = static_cast<std::size_t>((y * a.width + x) * 4);
      const bool changed = a.rgba[at] != b.rgba[at] || a.rgba[at + 1] != b.rgba[at + 1] ||
                           a.rgba[at + 2] != b.rgba[at + 2];
      if (!changed) continue;
      // A pixel is tested by its centre: column 10 counts as 10.5, which can't fall on a
      // whole-numbered edge.
      if (rect.contains({x + 0.5f, y + 0.5f})) {
        ++*inside;
      } else {
        ++outside;
      }
    }
  }
  return outside;
}

TEST_F(RaceHudRenderTest, EveryLabelIsOnScreenClearOfTheOthersAndDrawnInItsRectangle) {
  const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {720, 1280}};
  for (const glm::ivec2 size : sizes) {
    const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
    OffscreenContext context(size);
    Renderer renderer(rt);
    const glm::vec2 screen(size);
    std::vector<UiElement*> widgets = hud(true);
    // Without this floor an empty HUD would pass, as the loops below would have nothing to check.
    ASSERT_GE(widgets.size(), 7u) << at;
    for (UiElement* button : hud(false))
      widgets.push_back(button);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const ScreenRect rect = widgets[i]->screen_rect(screen);
      const std::string name = widgets[i]->object().path() + " at " + at;
      EXPECT_TRUE(rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x &&
                  rect.max.y <= screen.y)
          << name << " reaches off the screen";
      // Starting at i + 1 compares each pair once and no widget with itself.
      for (std::size_t j = i + 1; j < widgets.size(); ++j) {
        EXPECT_FALSE(overlap(rect, widgets[j]->screen_rect(screen)))
            << name << " overlaps " << widgets[j]->object().path();
      }
    }
    // The labels are asked for again because `widgets` now holds buttons too, which the cast below
    // must not meet.
    for (UiElement* widget : hud(true)) {
      auto* label = static_cast<UiText*>(widget);
      renderer.draw(size);
      const Picture with_text = context.read();
      const std::string text = label->text;
      // No frame of the game runs between the two draws, so the pixels that differ come from this
      // text alone.
      label->text.clear();
      renderer.draw(size);
      const Picture without_text = context.read();
      // The text goes back before the next label is tried; left empty, hud(true) would drop this
      // label at the next size.
      label->text = text;
      int inside = 0;
      const std::size_t outside =
          changed_pixels_outside(with_text, without_text, label->screen_rect(screen), &inside);
      EXPECT_GT(inside, 20) << label->object().path() << " \"" << text << "\" at " << at
                            << " is not drawn";
      EXPECT_EQ(outside, 0u) << label->object().path() << " \"" << text << "\" at " << at
                             << " spills out of its rectangle";
    }
  }
}

// The medium banner at the bottom left of the race's end leaves the panels' buttons free to
// tap, at every window size.
TEST_F(RaceHudRenderTest, TheResultPanelsButtonsStayClearOfTheMediumBanner) {
  // The service is handed a function that runs each action at once, so its callbacks need no event
  // loop here.
  AdService service([](std::function<void()> action) { action(); }, 1);
  service.initialize({});
  auto banner = service.create_banner_view("m", AdSize::medium_rectangle(), AdPosition::BottomLeft);
  banner->load({});
  // The service's own clock is stepped to 5 in tenths, which gives the banner time to load without
  // real waiting.
  while (service.now() < 5.0)
    service.catch_up(service.now() + 0.1);
  const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {720, 1280}};
  for (const glm::ivec2 size : sizes) {
    const glm::vec2 screen(size);
    const AdLayout ads = ad_layout(service, screen);
    ASSERT_EQ(ads.banners.size(), 1u);
    for (const char* panel : {"/Canvas/MissionCompletePanel", "/Canvas/TimeOverPanel"}) {
      // The panels aren't switched on: nothing is drawn in this test, just rectangles compared.
      SceneObject* shown = rt.scenes().current()->object_at(panel);
      ASSERT_NE(shown, nullptr) << panel;
      int buttons = 0;
      for (SceneObject* child : shown->children()) {
        const auto* button = child->get_component<UiButton>();
        if (!button) continue;
        ++buttons;
        const ScreenRect rect = button->screen_rect(screen);
        const std::string name =
            child->path() + " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
        EXPECT_FALSE(overlap(rect, ads.banners[0].rect)) << name << " is under the banner";
        EXPECT_TRUE(rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x &&
                    rect.max.y <= screen.y)
            << name << " reaches off the screen";
      }
      // A panel in which no buttons are found must fail, not pass unchecked.
      EXPECT_GE(buttons, 2) << panel;
    }
  }
}

// The countdown's numbers and "GO!" stand clear of the player's pin over the runner, and of the
// hint beneath them, in the start view at every window size.
TEST_F(RaceHudRenderTest, TheCountdownStaysClearOfThePlayersPinAndTheHint) {
  // SetUp left the race already started, so the scene is run again for a shorter time to stand in
  // the countdown. The objects below are looked up after this run.
  render_test::run_shipped_scene(rt, "GamePlay", 60 * 10);
  SceneObject* countdown = rt.scenes().current()->object_at("/Canvas/Countdown");
  const UiElement* hint =
      rt.scenes().current()->object_at("/Canvas/Hint")->get_component<UiImage>();
  ASSERT_TRUE(countdown->active_in_hierarchy());
  const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {720, 1280}};
  for (const glm::ivec2 size : sizes) {
    const glm::vec2 screen(size);
    const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
    const std::vector<WorldMarker> pins = world_markers(rt, screen);
    // Exactly one pin is required, so pins[0] below exists and is the player's.
    ASSERT_EQ(pins.size(), 1u) << at;
    int numbers = 0;
    // The children are taken whether active or not, so the numbers not showing at this moment are
    // checked as well.
    for (SceneObject* child : countdown->children()) {
      const auto* number = child->get_component<UiText>();
      if (!number) continue;
      ++numbers;
      const ScreenRect rect = number->screen_rect(screen);
      EXPECT_FALSE(overlap(rect, pins[0].rect)) << child->path() << " covers the pin at " << at;
      EXPECT_FALSE(overlap(rect, hint->screen_rect(screen)))
          << child->path() << " covers the hint at " << at;
    }
    EXPECT_EQ(numbers, 5) << "the countdown's texts: its digits, 3, 2, 1 and GO!";
  }
}

// Pixels of the player's marker colour, as the scene gives it.
int marker_pixels(const Picture& p) {
  int count = 0;
  // The colour must match exactly, so marker pixels blended with the scene behind them don't
  // count.
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    count += p.rgba[i] == 255 && p.rgba[i + 1] == 43 && p.rgba[i + 2] == 214;
  return count;
}

TEST_F(RaceHudRenderTest, EveryCameraViewShowsThePlayersMarkerAndLooksDifferent) {
  constexpr glm::ivec2 kSize{1280, 720};
  OffscreenContext context(kSize);
  Renderer renderer(rt);
  gameManager& manager = *find_game_manager(rt);
  manager.ActiveCamera();  // as the player's first tap does: from the start view to the race's
  Picture last;
  for (std::size_t view = 0; view < manager.CamViews.size(); ++view) {
    // The first pass draws the view ActiveCamera left, and each later pass switches once before
    // drawing: three views would take two switches.
    if (view > 0) manager.CameraSwitch();
    rt.frame(1.0 / 60);
    renderer.draw(kSize);
    const Picture picture = context.read();
    EXPECT_GT(marker_pixels(picture), 100) << "no marker in view " << view;
    if (view > 0) {
      int inside = 0;
      // The empty rectangle holds no pixel centre, so all changed pixels are counted as outside
      // and `inside` stays 0.
      const std::size_t changed = changed_pixels_outside(picture, last, {{0, 0}, {0, 0}}, &inside);
      // The buffer has 4 bytes a pixel, so this is a third of the pixels: 307200 of 921600 at
      // 1280x720.
      EXPECT_GT(changed, picture.rgba.size() / 4 / 3)
          << "view " << view << " looks like the one before";
    }
    // Each view is compared with the one just before it, not with all the earlier ones.
    last = picture;
  }
}

}  // namespace
}  // namespace trackpaws
