// Tests of the sprites drawn in code.
#include "platform/render/sprite_art.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/sprite_image.h"

namespace trackpaws {
namespace {

// Reads a sprite from JSON text and hands the caller ownership. The cast down to SpriteImage is
// unchecked, so it relies on read_sprite_image making that type. A FieldError from the reader
// passes straight through, which the bad-input cases below count on.
std::unique_ptr<SpriteImage> sprite(const std::string& name, const char* values) {
  return std::unique_ptr<SpriteImage>(
      static_cast<SpriteImage*>(read_sprite_image(name, Json::parse(values)).release()));
}

TEST(SpriteArt, SpritesNameTheirIconAndBadgesTheirPlace) {
  const auto badge = sprite("Anything", R"({"size": [64, 64], "icon": "badge", "place": 3})");
  EXPECT_EQ(badge->icon, SpriteIcon::Badge);
  EXPECT_EQ(badge->place, 3);
  // The name plays no part: "1st" with no "icon" field is still a tile.
  EXPECT_EQ(sprite("1st", R"({"size": [64, 64]})")->icon, SpriteIcon::Tile);
  const struct {
    const char* values;
    const char* error;
  } cases[] = {
      {R"({"size": [64, 64], "icon": "badge"})", "place: missing"},
      {R"({"size": [64, 64], "icon": "badge", "place": 9})",
       "place: expected a finishing place from 1 to 8, got 9"},
      {R"({"size": [64, 64], "icon": "pause", "place": 1})",
       R"(only a "badge" sprite has a place)"},
      {R"({"size": [64, 64], "icon": "gear"})",
       R"(icon: expected one of "tile", "badge", "pause")"},
  };
  // Each text must throw a FieldError. Reaching ADD_FAILURE means it was accepted, and the message
  // is matched as a substring, so it may hold more text around the expected words.
  for (const auto& c : cases) {
    try {
      sprite("Odd", c.values);
      ADD_FAILURE() << c.values << " was read";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// The share of the picture's pixels that show something.
float coverage(const Picture& p) {
  int shown = 0;
  // Starts at 3 and steps by 4 to visit only the alpha bytes; a pixel counts as shown from alpha
  // 129 up.
  for (std::size_t i = 3; i < p.rgba.size(); i += 4)
    shown += p.rgba[i] > 128;
  return static_cast<float>(shown) / static_cast<float>(p.width * p.height);
}

TEST(SpriteArt, SpritesWithoutPixelsGetArtForTheirIcons) {
  // The tile keeps its default icon, so "PauseTile" also checks that a name doesn't choose the
  // art.
  SpriteImage pause("Anything"), tile("PauseTile"), badge("Other");
  pause.size = tile.size = badge.size = {64, 64};
  pause.icon = SpriteIcon::Pause;
  badge.icon = SpriteIcon::Badge;
  badge.place = 1;
  const Picture paused = sprite_picture(pause, nullptr);
  const Picture tiled = sprite_picture(tile, nullptr);
  const Picture badged = sprite_picture(badge, nullptr);
  EXPECT_EQ(paused.width, 64);
  // An icon leaves its background clear; a tile fills nearly all; a badge is a disc.
  EXPECT_LT(coverage(paused), 0.5f);
  EXPECT_GT(coverage(tiled), 0.9f);
  // A disc of radius 0.46 of the side covers about 0.665 of the square, so 0.585 to 0.745 passes,
  // well short of a tile's 0.9.
  EXPECT_NEAR(coverage(badged), 3.14159f * 0.46f * 0.46f, 0.08f);
  // The pause icon's two bars leave a gap in the middle.
  const std::size_t middle = (32 * 64 + 32) * 4 + 3;
  EXPECT_EQ(paused.rgba[middle], 0);
  // Ten columns left of the middle, on the same row, lies inside a bar.
  EXPECT_EQ(paused.rgba[(32 * 64 + 22) * 4 + 3], 255);
}

TEST(SpriteArt, ArtTakesTheSpritesColourAndOwnPixelsWin) {
  SpriteImage red("Red");
  red.size = {32, 32};
  red.icon = SpriteIcon::Star;
  red.color = {1, 0, 0, 1};
  const Picture star = sprite_picture(red, nullptr);
  const std::size_t centre = (16 * 32 + 16) * 4;
  EXPECT_EQ(star.rgba[centre], 255);
  EXPECT_EQ(star.rgba[centre + 1], 0);

  SpriteImage drawn("Photo");
  drawn.size = {2, 1};
  // Two RGBA pixels, four bytes each, to match the 2 by 1 size.
  drawn.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  const Picture own = sprite_picture(drawn, nullptr);
  EXPECT_EQ(own.width, 2);
  EXPECT_EQ(own.rgba, drawn.pixels);
}

}  // namespace
}  // namespace trackpaws
