// The balance chart: a row per stage, a block per runner, a strip per tap rate.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/bots/balance.h"
#include "app/bots/chart_canvas.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

namespace {

constexpr int kStrip = 9;  // pixels per tap rate
constexpr int kRowHeight = 26;
constexpr int kGap = 6;
constexpr int kLabelWidth = 150;  // the stage names on the left
constexpr int kHeader = 40;       // the runner names on top

// Green for a race won, the deeper the further up the field; red for one lost, orange where the
// clock ran out in most of them. A cell of wins and losses mixes the two.
Rgb cell_colour(const BalanceCell& cell) {
  if (cell.races == 0) return {200, 200, 200};
  if (cell.won == 0 && 2 * cell.time_over > cell.races) return {240, 150, 40};
  const double back =
      cell.field > 1 ? std::clamp((cell.place - 1) / (cell.field - 1), 0.0, 1.0) : 0.0;
  const double share = static_cast<double>(cell.won) / cell.races;
  const double won[] = {30 + 150 * back, 140 + 80 * back, 60 + 100 * back};
  const double lost[] = {210, 50, 50};
  const auto mix = [&](int c) {
    return static_cast<std::uint8_t>(lost[c] * (1 - share) + won[c] * share);
  };
  return {mix(0), mix(1), mix(2)};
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
                   "; green won (deeper: nearer the front), red lost, orange time over",
               6, height - 26, 13);
  write_png(file, canvas.picture());
}

}  // namespace trackpaws
