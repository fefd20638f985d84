// The balance chart: a row per stage, a block per runner, a strip per tap rate.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/bots/balance.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

namespace {

constexpr int kStrip = 9;  // pixels per tap rate
constexpr int kRowHeight = 26;
constexpr int kGap = 6;
constexpr int kLabelWidth = 150;  // the stage names on the left
constexpr int kHeader = 40;       // the runner names on top

struct Rgb {
  std::uint8_t r, g, b;
};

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

// Red where every race was lost, green where every race was won; orange where the clock ran out
// in most of them.
Rgb cell_colour(const BalanceCell& cell) {
  if (cell.races == 0) return {200, 200, 200};
  if (cell.won == 0 && 2 * cell.time_over > cell.races) return {240, 150, 40};
  const double share = static_cast<double>(cell.won) / cell.races;
  return {static_cast<std::uint8_t>(210 * (1 - share) + 40 * share),
          static_cast<std::uint8_t>(50 * (1 - share) + 170 * share),
          static_cast<std::uint8_t>(50 * (1 - share) + 70 * share)};
}

std::unique_ptr<Font> chart_font() {
  const auto file = Font::find_system_font();
  if (!file) return nullptr;  // the chart goes without its labels
  return std::make_unique<Font>(*file);
}

}  // namespace

void write_balance_chart(const std::filesystem::path& file, const BalanceGrid& grid,
                         const std::vector<BalanceCell>& cells) {
  const int rates = std::max(1, static_cast<int>(grid.tap_rates.size()));
  // Wide enough for a runner's name, however few the rates.
  const int strip = std::max(kStrip, 96 / rates);
  const int block = strip * rates + kGap;
  const int width =
      std::max(720, kLabelWidth + block * static_cast<int>(grid.runners.size()) + kGap);
  const int height = kHeader + (kRowHeight + kGap) * static_cast<int>(grid.stages.size()) + 30;
  ChartCanvas canvas(width, height);
  const std::unique_ptr<Font> font = chart_font();
  for (std::size_t r = 0; r < grid.runners.size(); ++r)
    canvas.label(font.get(), grid.runners[r], kLabelWidth + static_cast<int>(r) * block, 10, 15);
  for (std::size_t s = 0; s < grid.stages.size(); ++s) {
    const int top = kHeader + static_cast<int>(s) * (kRowHeight + kGap);
    const RaceChoice& stage = grid.stages[s];
    canvas.label(font.get(), stage_name(stage), 6, top + 2, 15);
    for (const BalanceCell& cell : cells) {
      if (cell.stage.mode != stage.mode || cell.stage.level != stage.level) continue;
      const auto runner = std::ranges::find(grid.runners, cell.stage.runner) - grid.runners.begin();
      const auto rate = std::ranges::find(grid.tap_rates, cell.tap_rate) - grid.tap_rates.begin();
      canvas.fill(kLabelWidth + static_cast<int>(runner) * block + static_cast<int>(rate) * strip,
                  top, strip - 1, kRowHeight, cell_colour(cell));
    }
  }
  std::string rate_list;
  for (double rate : grid.tap_rates) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%g", rate_list.empty() ? "" : " ", rate);
    rate_list += text;
  }
  canvas.label(font.get(),
               "each block, left to right: taps per second " + rate_list +
                   "; green won, red lost, orange time over",
               6, height - 26, 13);
  write_png(file, canvas.picture());
}

}  // namespace trackpaws
