#pragma once

// A picture drawn for the docs by the bots: filled rectangles and labels on white, laid out from
// the top-left corner.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/font.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

struct Rgb {
  std::uint8_t r, g, b;
};

// Rectangles and labels over white, for the bots' pictures in docs/.
class ChartCanvas {
 public:
  ChartCanvas(int width, int height) {
    picture_.width = width;
    picture_.height = height;
    picture_.rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
  }

  // A rectangle given from the top-left, as the chart is laid out.
  void fill(int x, int top, int w, int h, Rgb colour) {
    for (int y = top; y < top + h; ++y)
      for (int px = x; px < x + w; ++px)
        blend(px, y, colour, 255);
  }

  // `text` with its left end at x and its baseline about `top` + size from the top.
  void label(Font* font, const std::string& text, int x, int top, float size) {
    if (!font) return;
    const int bottom = picture_.height - top - static_cast<int>(size * 1.3f);
    const TextLayout layout =
        font->layout(text, size,
                     ScreenRect{{static_cast<float>(x), static_cast<float>(bottom)},
                                {static_cast<float>(x) + 900.0f, bottom + size * 1.3f}},
                     TextAlignment::MiddleLeft);
    for (const GlyphQuad& glyph : layout.glyphs)
      draw_glyph(*layout.atlas, glyph);
  }

  const Picture& picture() const { return picture_; }

 private:
  void draw_glyph(const FontAtlas& atlas, const GlyphQuad& glyph) {
    const int w = static_cast<int>(std::round(glyph.max.x - glyph.min.x));
    const int h = static_cast<int>(std::round(glyph.max.y - glyph.min.y));
    for (int gy = 0; gy < h; ++gy)
      for (int gx = 0; gx < w; ++gx) {
        const float u = glyph.uv_min.x + (glyph.uv_max.x - glyph.uv_min.x) * (gx + 0.5f) / w;
        const float v = glyph.uv_min.y + (glyph.uv_max.y - glyph.uv_min.y) * (gy + 0.5f) / h;
        const int ax = std::clamp(static_cast<int>(u * atlas.width), 0, atlas.width - 1);
        const int ay = std::clamp(static_cast<int>(v * atlas.height), 0, atlas.height - 1);
        const std::uint8_t alpha = atlas.alpha[static_cast<std::size_t>(ay * atlas.width + ax)];
        const int x = static_cast<int>(glyph.min.x) + gx;
        const int y = picture_.height - 1 - (static_cast<int>(glyph.min.y) + gy);
        blend(x, y, {20, 20, 30}, alpha);
      }
  }

  // y counts from the top here; the picture's rows run from the bottom.
  void blend(int x, int y, Rgb colour, std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
    const auto index =
        static_cast<std::size_t>(((picture_.height - 1 - y) * picture_.width + x) * 4);
    const std::uint8_t parts[] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
      picture_.rgba[index + c] = static_cast<std::uint8_t>(
          (parts[c] * alpha + picture_.rgba[index + c] * (255 - alpha)) / 255);
  }

  Picture picture_;
};

// The system's font for the labels; none, and the pictures go without them.
std::unique_ptr<Font> chart_font();

}  // namespace trackpaws
