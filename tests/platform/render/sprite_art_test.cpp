#include "platform/render/sprite_art.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/sprite_image.h"

namespace trackpaws {
namespace {

TEST(SpriteArt, PlaceNamesAreRead) {
  const struct {
    const char* name;
    std::optional<int> place;
  } cases[] = {{"1st", 1},   {"2nd", 2},    {"3rd", 3},         {"8th", 8},     {"Position4", 4},
               {"pos_5", 5}, {"Fifth", 5},  {"SecondPlace", 2}, {"Level1", {}}, {"9th", {}},
               {"12th", {}}, {"Pause", {}}, {"1nd", {}},        {"Badge7", 7}};
  for (const auto& c : cases)
    EXPECT_EQ(place_in_name(c.name), c.place) << c.name;
}

// The share of the picture's pixels that show something.
float coverage(const Picture& p) {
  int shown = 0;
  for (std::size_t i = 3; i < p.rgba.size(); i += 4)
    shown += p.rgba[i] > 128;
  return static_cast<float>(shown) / static_cast<float>(p.width * p.height);
}

TEST(SpriteArt, SpritesWithoutPixelsGetArtForTheirNames) {
  SpriteImage pause("PauseButton"), tile("PanelBackground"), badge("1st");
  pause.size = tile.size = badge.size = {64, 64};
  const Picture paused = sprite_picture(pause, nullptr);
  const Picture tiled = sprite_picture(tile, nullptr);
  const Picture badged = sprite_picture(badge, nullptr);
  EXPECT_EQ(paused.width, 64);
  // An icon leaves its background clear; a tile fills nearly all; a badge is a disc.
  EXPECT_LT(coverage(paused), 0.5f);
  EXPECT_GT(coverage(tiled), 0.9f);
  EXPECT_NEAR(coverage(badged), 3.14159f * 0.46f * 0.46f, 0.08f);
  // The pause icon's two bars leave a gap in the middle.
  const std::size_t middle = (32 * 64 + 32) * 4 + 3;
  EXPECT_EQ(paused.rgba[middle], 0);
  EXPECT_EQ(paused.rgba[(32 * 64 + 22) * 4 + 3], 255);
}

TEST(SpriteArt, ArtTakesTheSpritesColourAndOwnPixelsWin) {
  SpriteImage red("Star");
  red.size = {32, 32};
  red.color = {1, 0, 0, 1};
  const Picture star = sprite_picture(red, nullptr);
  const std::size_t centre = (16 * 32 + 16) * 4;
  EXPECT_EQ(star.rgba[centre], 255);
  EXPECT_EQ(star.rgba[centre + 1], 0);

  SpriteImage drawn("Photo");
  drawn.size = {2, 1};
  drawn.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  const Picture own = sprite_picture(drawn, nullptr);
  EXPECT_EQ(own.width, 2);
  EXPECT_EQ(own.rgba, drawn.pixels);
}

}  // namespace
}  // namespace trackpaws
