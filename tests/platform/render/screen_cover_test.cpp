// Every screen of the game at the window sizes players use: no text a player reads and no button
// a player taps lies under something drawn over it, be it the countdown, a panel, a later label,
// the top banner's strip or, at a race's end, the medium banner.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options/race_start.h"
#include "game.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/ui_layout.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

constexpr glm::ivec2 kSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {720, 1280}};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// What a player reads or taps: a text with words, a button or a switch.
bool seen(const UiElement& widget) {
  if (const auto* text = dynamic_cast<const UiText*>(&widget)) return !text->text.empty();
  return dynamic_cast<const UiButton*>(&widget) || dynamic_cast<const UiToggle*>(&widget);
}

// A panel: what a canvas holds directly.
const SceneObject& panel_of(const SceneObject& object) {
  const SceneObject* at = &object;
  while (at->parent() && !at->parent()->get_component<Canvas>())
    at = at->parent();
  return *at;
}

// What hides `under`, drawn over it: an image opaque enough to be a panel, or words or a control
// of another panel (the countdown over the HUD). Within a panel a label's box may reach past its
// words over its neighbours, which the words do not.
bool hides(const UiElement& over, const UiElement& under) {
  if (const auto* image = dynamic_cast<const UiImage*>(&over)) return image->color.a >= 0.25f;
  return seen(over) && &panel_of(over.object()) != &panel_of(under.object());
}

// The object a widget belongs with: its button's, climbing from a face or label to the object
// that holds both, so a button's own label is not counted as covering it.
const SceneObject& control_of(const UiElement& widget) {
  const SceneObject* at = &widget.object();
  const auto fills = [](const SceneObject& o) {
    const auto* e = o.get_component<UiElement>();
    return e && e->anchorMin == glm::vec2(0.0f) && e->anchorMax == glm::vec2(1.0f) &&
           e->size == glm::vec2(0.0f) && e->offset == glm::vec2(0.0f);
  };
  while (fills(*at) && at->parent() && at->parent()->get_component<UiElement>())
    at = at->parent();
  return *at;
}

bool within(const SceneObject& object, const SceneObject& group) {
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (at == &group) return true;
  }
  return false;
}

// An ad network with a loaded top banner and, when `medium`, a loaded medium banner.
struct Ads {
  explicit Ads(bool medium) : service([](std::function<void()> action) { action(); }, 1) {
    service.initialize({});
    banners.push_back(service.create_banner_view("b", AdSize::smart_banner(), AdPosition::Top));
    if (medium) {
      banners.push_back(
          service.create_banner_view("m", AdSize::medium_rectangle(), AdPosition::BottomLeft));
    }
    for (const auto& banner : banners)
      banner->load({});
    while (service.now() < 5.0)
      service.catch_up(service.now() + 0.1);
  }
  AdService service;
  std::vector<std::shared_ptr<BannerView>> banners;  // the service keeps them only while here
};

// Each covered text or button of what `rt` shows at `size`, named with what covers it.
std::vector<std::string> covered(Runtime& rt, const AdService& ads, glm::ivec2 size) {
  const glm::vec2 screen(size);
  const std::vector<ShownWidget> shown = shown_widgets(rt, screen);
  const AdLayout layout = ad_layout(ads, screen);
  std::vector<std::string> faults;
  if (layout.banners.empty()) faults.push_back("no banner shows");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const UiElement& widget = *shown[i].widget;
    if (!seen(widget)) continue;
    const std::string name = widget.object().path();
    for (const AdLayout::Banner& banner : layout.banners) {
      if (overlap(shown[i].rect, banner.rect))
        faults.push_back(
            name + " is under the " +
            (banner.view->kind() == AdKind::MediumBanner ? "medium banner" : "banner strip"));
    }
    const SceneObject& control = control_of(widget);
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const UiElement& over = *shown[j].widget;
      if (!hides(over, widget) || within(over.object(), control) || within(control, over.object()))
        continue;
      if (overlap(shown[i].rect, shown[j].rect))
        faults.push_back(name + " is under " + over.object().path());
    }
  }
  return faults;
}

void expect_uncovered(Runtime& rt, const AdService& ads, const std::string& screen) {
  for (const glm::ivec2 size : kSizes) {
    for (const std::string& fault : covered(rt, ads, size))
      ADD_FAILURE() << screen << " at " << size.x << "x" << size.y << ": " << fault;
  }
}

TEST(ScreenCover, TheRacesScreensLeaveTheirTextsAndButtonsUncovered) {
  Runtime rt;
  install_game(rt);
  prepare_race(rt, RaceChoice{});
  render_test::run_shipped_scene(rt, "GamePlay", 60 * 10);
  ASSERT_TRUE(rt.scenes().current()->object_at("/Canvas/Countdown")->active_in_hierarchy());
  const Ads strip(false);
  expect_uncovered(rt, strip.service, "the countdown");
  // "GO!" shows over the race as it starts.
  gameManager& manager = *find_game_manager(rt);
  for (int frame = 0; frame < 60 * 5 && !manager.gameStart; ++frame)
    rt.frame(1.0 / 60);
  ASSERT_TRUE(manager.gameStart);
  ASSERT_TRUE(rt.scenes().current()->object_at("/Canvas/GameUI")->active_in_hierarchy());
  expect_uncovered(rt, strip.service, "the start");
  render_test::run_shipped_scene(rt, "GamePlay", 60 * 15);
  ASSERT_TRUE(find_game_manager(rt)->gameStart);
  expect_uncovered(rt, strip.service, "the race");

  // The race's end and its pause show the medium banner; the HUD is hidden behind the panels.
  const Ads both(true);
  rt.scenes().current()->object_at("/Canvas/GameUI")->set_active(false);
  for (const char* panel :
       {"/Canvas/MissionCompletePanel", "/Canvas/TimeOverPanel", "/Canvas/PausePanel",
        "/Canvas/RaceCompleted", "/Canvas/TournamentWin"}) {
    SceneObject* shown = rt.scenes().current()->object_at(panel);
    ASSERT_NE(shown, nullptr) << panel;
    shown->set_active(true);
    expect_uncovered(rt, both.service, panel);
    shown->set_active(false);
  }
}

TEST(ScreenCover, TheSplashMenusAndShopsLeaveTheirTextsAndButtonsUncovered) {
  Runtime rt;
  install_game(rt);
  const Ads strip(false);
  render_test::run_shipped_scene(rt, "loading", 30);
  expect_uncovered(rt, strip.service, "the splash");
  render_test::run_shipped_scene(rt, "MainMenu", 60 * 5);
  const char* screens[] = {"/Canvas/MainMenu",       "/Canvas/SettingPanel",
                           "/Canvas/LevelSelection", "/Canvas/TournamentPanel",
                           "/Canvas/ExitPanel",      "/Shops/Canvas/Carousel",
                           "/Shops/Canvas/DogShop",  "/Shops/Canvas/OpponentShop"};
  for (const char* path : screens) {
    for (const char* canvas : {"/Canvas", "/Shops/Canvas"}) {
      for (SceneObject* panel : rt.scenes().current()->object_at(canvas)->children())
        panel->set_active(false);
    }
    rt.scenes().current()->object_at(path)->set_active(true);
    rt.frame(1.0 / 60);
    expect_uncovered(rt, strip.service, path);
  }
}

}  // namespace
}  // namespace trackpaws
