#pragma once

// The docs' pictures checked and put together: a PNG read back, what is wrong with one that
// should show the game, and a sheet of crops from several, each captioned.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

// A rectangle of a picture, counted from its top-left corner, as a viewer shows it.
struct Crop {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Captioned {
  std::string caption;
  Picture picture;
};

// The PNG file's pixels, rows from the bottom; throws std::runtime_error naming the file.
Picture read_png(const std::filesystem::path& file);

// Why the picture cannot be the one wanted: not `width` by `height` (0 takes any), or blank (a
// single colour over nearly all of it, as a window that drew nothing). Nothing when it is fine.
std::optional<std::string> picture_fault(const Picture& picture, int width, int height);

// The crop of every picture, `columns` to a row, each with its caption below, on white. Throws
// std::runtime_error when the crop does not lie inside a picture.
Picture contact_sheet(const std::vector<Captioned>& pictures, int columns, Crop crop, Font* font);

}  // namespace trackpaws
