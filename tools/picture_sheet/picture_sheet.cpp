/*
 * Loads PNG files into pictures whose rows run from the bottom, judges whether one is fit for use,
 * and copies crops of several onto a captioned sheet. Callers count rows from the top, so reading
 * and composing both go through one offset helper that flips them. Unreadable files and crops that
 * don't fit are thrown as errors, while an unfit picture is an ordinary result returned as text.
 */
#include "picture_sheet/picture_sheet.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "app/bots/chart_canvas.h"

namespace trackpaws {

namespace {
// A picture this much of one colour shows nothing: a window that drew only its clear colour.
constexpr double kBlankShare = 0.98;
constexpr int kMargin = 16;
constexpr int kCaptionHeight = 44;
constexpr float kCaptionSize = 26.0f;

// The byte offset of a pixel counted from the top-left, in rows that run from the bottom.
std::size_t at(const Picture& picture, int x, int y_from_top) {
  // In a 3 by 2 picture, the top-right pixel (2, 0) is at ((2 - 1 - 0) * 3 + 2) * 4 = 20, the last
  // four of its 24 bytes.
  return static_cast<std::size_t>(((picture.height - 1 - y_from_top) * picture.width + x) * 4);
}
}  // namespace

Picture read_png(const std::filesystem::path& file) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds, which the row size
  // below relies on. The deleter frees the pixels on every way out.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels)
    throw std::runtime_error("can't read the picture " + file.string() + ": " +
                             stbi_failure_reason());
  Picture picture{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                            static_cast<std::size_t>(height) * 4)};
  const auto row = static_cast<std::size_t>(width) * 4;
  // stb_image gives the top row first, so y counts from the top here and each row is flipped as it
  // is copied.
  for (int y = 0; y < height; ++y)
    std::memcpy(&picture.rgba[at(picture, 0, y)], pixels.get() + static_cast<std::size_t>(y) * row,
                row);
  return picture;
}

std::optional<std::string> picture_fault(const Picture& picture, int width, int height) {
  // Size is judged first, so a blank picture of the wrong size is reported for its size.
  if (width > 0 && (picture.width != width || picture.height != height))
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + " pixels, not " +
           std::to_string(width) + "x" + std::to_string(height);
  std::unordered_map<std::uint32_t, std::size_t> counts;
  std::size_t most = 0;
  // Only exact matches of all four bytes, alpha included, count as one colour.
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    std::uint32_t colour = 0;
    std::memcpy(&colour, &picture.rgba[i], 4);
    most = std::max(most, ++counts[colour]);
  }
  const std::size_t pixels = picture.rgba.size() / 4;
  // Of 10000 pixels, 9900 alike is blank and 5000 is not. A picture without pixels counts as blank
  // too.
  if (pixels == 0 || static_cast<double>(most) >= kBlankShare * static_cast<double>(pixels))
    return "blank: one colour covers nearly all of it";
  return std::nullopt;
}

Picture contact_sheet(const std::vector<Captioned>& pictures, int columns, Crop crop, Font* font) {
  const int count = static_cast<int>(pictures.size());
  // Rounds up, so 5 pictures in 3 columns take (5 + 2) / 3 = 2 rows. Columns must be at least 1.
  const int rows = (count + columns - 1) / columns;
  const int cell_width = crop.width + kMargin;
  const int cell_height = crop.height + kCaptionHeight + kMargin;
  // Fewer pictures than columns narrow the sheet. Two 20 by 10 crops side by side need 2 * 36 + 16
  // = 88 by 70 + 16 = 86.
  ChartCanvas canvas(std::min(columns, count) * cell_width + kMargin, rows * cell_height + kMargin);
  for (int i = 0; i < count; ++i)
    canvas.label(font, pictures[static_cast<std::size_t>(i)].caption,
                 kMargin + (i % columns) * cell_width + 4,
                 kMargin + (i / columns) * cell_height + crop.height + 6, kCaptionSize);
  Picture sheet = canvas.picture();
  for (int i = 0; i < count; ++i) {
    const Captioned& from = pictures[static_cast<std::size_t>(i)];
    // Keeps the row copies below inside the source's pixels; a crop may touch the right and bottom
    // edges.
    if (crop.x < 0 || crop.y < 0 || crop.x + crop.width > from.picture.width ||
        crop.y + crop.height > from.picture.height)
      throw std::runtime_error(from.caption + ": the crop lies outside its " +
                               std::to_string(from.picture.width) + "x" +
                               std::to_string(from.picture.height) + " picture");
    // With two columns, picture 3 goes to column 1 of row 1.
    const int left = kMargin + (i % columns) * cell_width;
    const int top = kMargin + (i / columns) * cell_height;
    for (int y = 0; y < crop.height; ++y)
      std::memcpy(&sheet.rgba[at(sheet, left, top + y)],
                  &from.picture.rgba[at(from.picture, crop.x, crop.y + y)],
                  static_cast<std::size_t>(crop.width) * 4);
  }
  return sheet;
}

}  // namespace trackpaws
