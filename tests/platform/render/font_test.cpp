// Tests of fonts: glyph atlases and laid-out text.
#include "platform/render/font.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/render_error.h"

namespace trackpaws {
namespace {

// Lays out short texts in a real system font and measures the glyph quads that come back, so the
// checks hold for sizes and places and not for exact pixels. SetUp() loads the font, or skips the
// test when the machine has none, in which case the font pointer stays null and the test's body
// does not run. Coordinates grow upwards, so the upper edge of a rectangle is its max.y.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto file = Font::find_system_font();
    if (!file) GTEST_SKIP() << "no system font: scripts/setup installs fonts-dejavu-core";
    font = std::make_unique<Font>(*file);
  }

  // The smallest rectangle round the glyphs. It starts inside out, so the first glyph sets both
  // corners; a layout without glyphs would leave it so, with a negative size.
  ScreenRect extent(const TextLayout& layout) const {
    ScreenRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const GlyphQuad& g : layout.glyphs) {
      r.min = glm::min(r.min, g.min);
      r.max = glm::max(r.max, g.max);
    }
    return r;
  }

  std::unique_ptr<Font> font;
  const ScreenRect box{{100, 100}, {500, 300}};
};

TEST_F(FontTest, AlignmentPlacesTheTextInItsRectangle) {
  const struct {
    TextAlignment alignment;
    float x;  // where the text's middle should be, as a share of the width
    float y;
  } cases[] = {{TextAlignment::UpperLeft, 0.0f, 1.0f},
               {TextAlignment::MiddleCenter, 0.5f, 0.5f},
               {TextAlignment::LowerRight, 1.0f, 0.0f},
               {TextAlignment::UpperCenter, 0.5f, 1.0f},
               {TextAlignment::MiddleLeft, 0.0f, 0.5f}};
  for (const auto& c : cases) {
    const ScreenRect text = extent(font->layout("Lap 1 / 3", 32, box, c.alignment));
    EXPECT_GE(text.min.x, box.min.x - 1);
    EXPECT_LE(text.max.x, box.max.x + 1);
    EXPECT_GE(text.min.y, box.min.y - 1);
    EXPECT_LE(text.max.y, box.max.y + 1);
    const glm::vec2 room = box.size() - text.size();
    // The share of the free room left of and below the text: 0 is flush left or bottom, 1 flush
    // right or top. A text 150 wide in this box of 400 has 250 to spare, and centred it starts 125
    // in, giving 0.5.
    const glm::vec2 placed = (text.min - box.min) / room;
    EXPECT_NEAR(placed.x, c.x, 0.1f) << static_cast<int>(c.alignment);
    EXPECT_NEAR(placed.y, c.y, 0.15f) << static_cast<int>(c.alignment);
  }
}

TEST_F(FontTest, LongTextWrapsAtSpacesAndNewLinesBreak) {
  const TextLayout one = font->layout("Tap", 20, box, TextAlignment::UpperLeft);
  const float line = extent(one).size().y;
  const TextLayout wrapped = font->layout("Tap the right half of the screen to run faster", 20,
                                          {{0, 0}, {120, 300}}, TextAlignment::UpperLeft);
  // One pixel of slack over the width of 120.
  EXPECT_LE(extent(wrapped).max.x, 121.0f);
  EXPECT_GT(extent(wrapped).size().y, 3 * line);
  const TextLayout broken = font->layout("1st\n2nd", 20, box, TextAlignment::UpperLeft);
  EXPECT_GT(extent(broken).size().y, 1.8f * line);
  // Three characters a line; the line break itself makes no glyph.
  EXPECT_EQ(broken.glyphs.size(), 6u);
}

TEST_F(FontTest, SizesAreBakedOnceAndLargeTextScalesUp) {
  // Equal addresses mean that nearby sizes share one atlas.
  EXPECT_EQ(&font->atlas(20), &font->atlas(20.2f));
  EXPECT_EQ(font->atlas(20).pixel_size, 20);
  // Baking stops at 160 pixels, so larger text stretches those glyphs, here by 300 / 160 = 1.875.
  EXPECT_EQ(font->atlas(300).pixel_size, 160);
  const float small = extent(font->layout("W", 100, box, TextAlignment::UpperLeft)).size().y;
  const float large =
      extent(font->layout("W", 300, {{0, 0}, {2000, 2000}}, TextAlignment::UpperLeft)).size().y;
  EXPECT_NEAR(large / small, 3.0f, 0.1f);
}

TEST_F(FontTest, UnknownCharactersShowAsQuestionMarksAndBadFontsAreRefused) {
  // Three bytes of UTF-8 that make one character, so one glyph is expected and not three.
  const TextLayout odd = font->layout("\xe4\xb8\xad", 20, box, TextAlignment::UpperLeft);
  const TextLayout question = font->layout("?", 20, box, TextAlignment::UpperLeft);
  ASSERT_EQ(odd.glyphs.size(), 1u);
  // The same corner in the same size's atlas means the same picture.
  EXPECT_EQ(odd.glyphs[0].uv_min, question.glyphs[0].uv_min);
  EXPECT_THROW(Font("/nonexistent/font.ttf"), RenderError);
}

}  // namespace
}  // namespace trackpaws
