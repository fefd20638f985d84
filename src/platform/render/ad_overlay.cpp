/*
 * Lays the ad service's current ads out on the screen, draws them, and gives presses to them.
 * Drawing and press handling both begin with ad_layout, which works the rectangles out afresh from
 * the service, so presses land where the ads are drawn as long as both are given the same screen
 * size. Coordinates are pixels with y going up, so a rectangle's max.y is its top edge. Plain
 * numbers multiplied by `scale` are lengths on the reference screen, while fractions are shares of
 * the screen or card.
 */
#include "platform/render/ad_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/vec4.hpp>

#include "platform/render/ui_renderer.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.08f, 0.09f, 0.13f, 1.0f};
constexpr glm::vec4 kBadge{0.98f, 0.78f, 0.18f, 1.0f};

// Each house ad keeps one colour of the game's palette, picked by its title.
glm::vec4 colour_of(const HouseAd& ad) {
  static constexpr std::array<glm::vec4, 5> kPalette = {
      glm::vec4{0.13f, 0.45f, 0.85f, 1.0f}, glm::vec4{0.85f, 0.33f, 0.18f, 1.0f},
      glm::vec4{0.16f, 0.62f, 0.38f, 1.0f}, glm::vec4{0.55f, 0.28f, 0.78f, 1.0f},
      glm::vec4{0.90f, 0.55f, 0.10f, 1.0f}};
  std::size_t hash = 0;
  // The cast makes a byte above 127 count the same whether char is signed or not. "AB" gives 65 *
  // 31 + 66 = 2081, and 2081 % 5 picks entry 1; an empty title picks entry 0.
  for (char c : ad.title)
    hash = hash * 31 + static_cast<unsigned char>(c);
  return kPalette[hash % kPalette.size()];
}

// Ads are sized as on a 1280x720 screen, by the shorter side as the interface is.
float layout_scale(glm::vec2 screen) {
  return interface_scale(screen, {1280.0f, 720.0f});
}

// A width of zero or less stands for the whole screen width. Top and Bottom span the screen
// whatever the width, so `w` matters only in the corners: at scale 1.5 a 320x50 ad at the bottom
// right of a 1920 wide screen covers x 1440 to 1920 and y 0 to 75.
ScreenRect banner_rect(const BannerView& view, glm::vec2 screen, float scale) {
  const AdSize size = view.size();
  const float w = size.width > 0 ? static_cast<float>(size.width) * scale : screen.x;
  const float h = static_cast<float>(size.height) * scale;
  switch (view.position()) {
    case AdPosition::Top:
      return {{0.0f, screen.y - h}, {screen.x, screen.y}};
    case AdPosition::Bottom:
      return {{0.0f, 0.0f}, {screen.x, h}};
    case AdPosition::BottomLeft:
      return {{0.0f, 0.0f}, {w, h}};
    case AdPosition::BottomRight:
      return {{screen.x - w, 0.0f}, {screen.x, h}};
  }
  return {};
}

int align(TextAlignment alignment) {
  return static_cast<int>(alignment);
}

// A `by` of more than half the width or height would cross the corners over, as nothing clamps it.
ScreenRect inset(const ScreenRect& r, float by) {
  return {r.min + by, r.max - by};
}

// The little "Ad" tag every ad carries, at the top left of `r`.
void badge(UiRenderer& ui, const ScreenRect& r, float scale) {
  const ScreenRect tag{{r.min.x + 6 * scale, r.max.y - 26 * scale},
                       {r.min.x + 42 * scale, r.max.y - 6 * scale}};
  ui.rounded(tag, kBadge, 4 * scale);
  ui.text("Ad", 15 * scale, tag, align(TextAlignment::MiddleCenter), kInk);
}

void draw_strip(UiRenderer& ui, const HouseAd& ad, const ScreenRect& r, float scale) {
  ui.rounded(r, colour_of(ad), 0.0f);
  badge(ui, r, scale);
  // The words start at 56, clear of the badge, whose right edge is at 42.
  const ScreenRect words{{r.min.x + 56 * scale, r.min.y}, {r.max.x - 16 * scale, r.max.y}};
  ui.text(ad.title + "  -  " + ad.line, 22 * scale, words, align(TextAlignment::MiddleLeft),
          kWhite);
}

void draw_rectangle(UiRenderer& ui, const HouseAd& ad, const ScreenRect& r, float scale) {
  // The white card goes down first, so the coloured one, 4 smaller on each side, leaves a white
  // border.
  ui.rounded(r, kWhite, 10 * scale);
  ui.rounded(inset(r, 4 * scale), colour_of(ad), 8 * scale);
  badge(ui, inset(r, 4 * scale), scale);
  const float w = r.size().x, h = r.size().y;
  // The title's box stops 30 below the top, level with the badge's lower edge: 4 for the border
  // and 26 for the tag.
  ui.text(
      ad.title, 30 * scale,
      {{r.min.x + 16 * scale, r.min.y + 0.55f * h}, {r.max.x - 16 * scale, r.max.y - 30 * scale}},
      align(TextAlignment::MiddleCenter), kWhite);
  ui.text(
      ad.line, 17 * scale,
      {{r.min.x + 18 * scale, r.min.y + 0.28f * h}, {r.max.x - 18 * scale, r.min.y + 0.58f * h}},
      align(TextAlignment::MiddleCenter), kWhite);
  const ScreenRect play{{r.min.x + 0.25f * w, r.min.y + 14 * scale},
                        {r.max.x - 0.25f * w, r.min.y + 54 * scale}};
  // A radius of 20 is half the button's height of 40, which makes its ends round.
  ui.rounded(play, kWhite, 20 * scale);
  ui.text("PLAY", 20 * scale, play, align(TextAlignment::MiddleCenter), kInk);
}

void draw_close_button(UiRenderer& ui, const ScreenRect& r, float scale) {
  ui.rounded(r, {0.0f, 0.0f, 0.0f, 0.55f}, r.size().x / 2);
  ui.rounded(inset(r, 3 * scale), {1.0f, 1.0f, 1.0f, 0.92f}, r.size().x / 2);
  ui.text("X", 30 * scale, r, align(TextAlignment::MiddleCenter), kInk);
}

// The caller must have checked that layout.full_screen holds an ad, since it is dereferenced at
// once.
void draw_full_screen(UiRenderer& ui, const AdLayout& layout, glm::vec2 screen, float scale) {
  const AdService::Presentation& ad = *layout.full_screen;
  const ScreenRect all{{0.0f, 0.0f}, screen};
  ui.rounded(all, {0.04f, 0.05f, 0.09f, 1.0f}, 0.0f);
  const glm::vec4 colour = colour_of(ad.content);
  const ScreenRect card{{screen.x * 0.12f, screen.y * 0.12f}, {screen.x * 0.88f, screen.y * 0.84f}};
  ui.rounded(card, colour, 28 * scale);
  ui.rounded({card.min, {card.max.x, card.min.y + card.size().y * 0.35f}},
             {0.0f, 0.0f, 0.0f, 0.18f}, 28 * scale);
  badge(ui, inset(card, 14 * scale), scale * 1.4f);
  const float h = card.size().y;
  ui.text(ad.content.title, 72 * scale,
          {{card.min.x, card.min.y + 0.58f * h}, {card.max.x, card.max.y - 40 * scale}},
          align(TextAlignment::MiddleCenter), kWhite);
  ui.text(ad.content.line, 32 * scale,
          {{card.min.x + 60 * scale, card.min.y + 0.36f * h},
           {card.max.x - 60 * scale, card.min.y + 0.6f * h}},
          align(TextAlignment::MiddleCenter), kWhite);
  const ScreenRect play{{screen.x * 0.5f - 170 * scale, card.min.y + 0.08f * h},
                        {screen.x * 0.5f + 170 * scale, card.min.y + 0.08f * h + 76 * scale}};
  ui.rounded(play, kWhite, 38 * scale);
  ui.text("PLAY NOW", 34 * scale, play, align(TextAlignment::MiddleCenter), kInk);

  const ScreenRect top{{24 * scale, screen.y - 70 * scale},
                       {screen.x * 0.7f, screen.y - 16 * scale}};
  if (ad.kind == AdKind::Interstitial) {
    if (ad.can_close) {
      draw_close_button(ui, layout.close_button, scale);
    } else {
      // Rounded up and kept at 1 or more: 2.3 seconds left reads 3, and the text never says 0
      // while the ad still can't be closed.
      const int left = static_cast<int>(std::ceil(ad.close_button - ad.elapsed));
      ui.text("You can close this ad in " + std::to_string(std::max(left, 1)), 24 * scale,
              {{screen.x * 0.5f, top.min.y}, {screen.x - 24 * scale, top.max.y}},
              align(TextAlignment::MiddleRight), kWhite);
    }
    return;
  }
  // A rewarded ad: the countdown to the reward, as a number and a bar.
  const double left = std::max(0.0, ad.length - ad.elapsed);
  // Rounding up keeps "1 s" on show through the last fraction of a second, so the reward text
  // appears only when `left` is exactly 0.
  const std::string says =
      left > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                 : "Reward earned!";
  ui.text(says, 30 * scale, top, align(TextAlignment::MiddleLeft), kBadge);
  const ScreenRect bar{{24 * scale, screen.y - 86 * scale},
                       {screen.x * 0.6f, screen.y - 78 * scale}};
  ui.rounded(bar, {1.0f, 1.0f, 1.0f, 0.25f}, 4 * scale);
  // The bar fills with the share already watched: 12 seconds into a 30 second ad, left is 18 and
  // done is 0.4. A length of zero counts as finished, which also avoids dividing by it.
  const float done = ad.length > 0.0 ? static_cast<float>(1.0 - left / ad.length) : 1.0f;
  ui.rounded({bar.min, {bar.min.x + done * bar.size().x, bar.max.y}}, kBadge, 4 * scale);
  // Unlike the interstitial's, this button is drawn from the start, whatever can_close says.
  draw_close_button(ui, layout.close_button, scale);
}
}  // namespace

AdLayout ad_layout(const AdService& service, glm::vec2 screen) {
  const float scale = layout_scale(screen);
  AdLayout layout;
  for (auto& view : service.visible_banners())
    layout.banners.push_back({view, banner_rect(*view, screen, scale)});
  layout.full_screen = service.presentation();
  // The button's square is worked out even without a full-screen ad. At scale 1 on 1280x720 it
  // covers x 1200 to 1260 and y 640 to 700.
  const float side = 60 * scale, margin = 20 * scale;
  layout.close_button = {{screen.x - margin - side, screen.y - margin - side},
                         {screen.x - margin, screen.y - margin}};
  return layout;
}

bool ads_take_press(AdService& service, glm::vec2 at, glm::vec2 screen) {
  const AdLayout layout = ad_layout(service, screen);
  if (layout.full_screen) {
    // can_close is not tested here: the request goes to the service either way, and the press is
    // taken even if the ad stays open.
    if (layout.close_button.contains(at)) service.close_presentation();
    return true;
  }
  for (const AdLayout::Banner& banner : layout.banners) {
    // The first banner under the point settles the press; if its click returns false, no later
    // banner is tried.
    if (banner.rect.contains(at)) return service.click(banner.view->kind());
  }
  return false;
}

void draw_ads(UiRenderer& ui, const AdService& service, glm::ivec2 size) {
  const glm::vec2 screen(size);
  const AdLayout layout = ad_layout(service, screen);
  // Leaving before begin means a frame without ads does no drawing work at all.
  if (layout.banners.empty() && !layout.full_screen) return;
  const float scale = layout_scale(screen);
  ui.begin(size);
  for (const AdLayout::Banner& banner : layout.banners) {
    if (banner.view->kind() == AdKind::MediumBanner) {
      draw_rectangle(ui, banner.view->content(), banner.rect, scale);
    } else {
      draw_strip(ui, banner.view->content(), banner.rect, scale);
    }
  }
  // Drawn last, so that its opaque backdrop covers the banners.
  if (layout.full_screen) draw_full_screen(ui, layout, screen, scale);
  ui.end();
}

}  // namespace trackpaws
