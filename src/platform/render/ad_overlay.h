#pragma once

// AdLayout: the ads drawn on the screen, and the presses that reach them.

#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/adservice/ad_service.h"
#include "platform/ui/ui_element.h"

namespace trackpaws {

class UiRenderer;

// Where the ads sit on a screen of `screen` pixels (from the bottom-left corner): banners where
// their views were placed, sized as on a 1280x720 screen by the shorter side (interface_scale),
// and a full-screen ad over everything with its close button at the top right.
struct AdLayout {
  struct Banner {
    std::shared_ptr<const BannerView> view;
    ScreenRect rect;
  };
  std::vector<Banner> banners;
  std::optional<AdService::Presentation> full_screen;
  ScreenRect close_button;  // meaningful with a full-screen ad
};
AdLayout ad_layout(const AdService& service, glm::vec2 screen);

// A press on the screen: while a full-screen ad shows it takes every press (its close button
// closes it once it may), and a press on a banner opens the banner. True when the ads took it,
// so the game does not see it.
bool ads_take_press(AdService& service, glm::vec2 at, glm::vec2 screen);

// Draws the ads over the UI: the game's house ads in banner, rectangle and full-screen cards, an
// interstitial's close button once it may be closed, a rewarded video's countdown.
void draw_ads(UiRenderer& ui, const AdService& service, glm::ivec2 size);

}  // namespace trackpaws
