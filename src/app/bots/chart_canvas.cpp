#include "app/bots/chart_canvas.h"

namespace trackpaws {

std::unique_ptr<Font> chart_font() {
  const auto file = Font::find_system_font();
  if (!file) return nullptr;  // the chart goes without its labels
  return std::make_unique<Font>(*file);
}

}  // namespace trackpaws
