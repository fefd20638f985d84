#pragma once

// What the offscreen scene tests look for in their pictures.

#include <set>

#include "platform/render/offscreen_context.h"
#include "platform/ui/ui_element.h"

namespace trackpaws::picture_checks {

// How many of 4096 coarse colours a sample of the picture holds: a blank picture has a few.
inline std::size_t colour_count(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 17)
    colours.insert(picture.rgba[i] / 16u << 8 | picture.rgba[i + 1] / 16u << 4 |
                   picture.rgba[i + 2] / 16u);
  return colours.size();
}

struct ChangedPixels {
  int inside = 0;
  int outside = 0;
};

// The pixels that differ between two pictures of `size`, inside and outside `rect`.
inline ChangedPixels changed_pixels(const Picture& a, const Picture& b, glm::ivec2 size,
                                    const ScreenRect& rect) {
  ChangedPixels changed;
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const std::size_t at = static_cast<std::size_t>((y * size.x + x) * 4);
      if (a.rgba[at] != b.rgba[at] || a.rgba[at + 1] != b.rgba[at + 1] ||
          a.rgba[at + 2] != b.rgba[at + 2])
        (rect.contains({x + 0.5f, y + 0.5f}) ? changed.inside : changed.outside) += 1;
    }
  }
  return changed;
}

}  // namespace trackpaws::picture_checks
