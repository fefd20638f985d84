// The docs' pictures are refused when they show nothing or have the wrong size, read back the
// right way up, and cropped onto sheets where each crop lands in its own cell.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "picture_sheet/picture_sheet.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;
using Rgba = std::array<std::uint8_t, 4>;

Picture filled(int width, int height, Rgba colour) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
  return picture;
}

// Counted from the top-left, as a viewer shows the picture.
void paint(Picture& picture, int x, int y, Rgba colour) {
  const auto at = static_cast<std::size_t>(((picture.height - 1 - y) * picture.width + x) * 4);
  std::copy(colour.begin(), colour.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(at));
}

Rgba pixel(const Picture& picture, int x, int y) {
  const auto at = static_cast<std::size_t>(((picture.height - 1 - y) * picture.width + x) * 4);
  return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

constexpr Rgba kSky{120, 170, 220, 255};
constexpr Rgba kRed{220, 30, 30, 255};
constexpr Rgba kGreen{30, 200, 60, 255};

TEST(PictureSheet, APictureThatShowsNothingOrHasTheWrongSizeIsRefused) {
  Picture specks = filled(100, 100, kSky);
  for (int x = 0; x < 100; ++x)
    paint(specks, x, 0, kRed);  // one row in a hundred
  Picture half = filled(100, 100, kSky);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      paint(half, x, y, kGreen);
  const struct {
    const char* what;
    Picture picture;
    int width, height;
    std::optional<std::string> fault;
  } cases[] = {
      {"one colour", filled(100, 100, kSky), 100, 100, "blank: one colour covers nearly all of it"},
      {"a few specks", specks, 0, 0, "blank: one colour covers nearly all of it"},
      {"sky over grass", half, 100, 100, std::nullopt},
      {"any size", half, 0, 0, std::nullopt},
      {"portrait for landscape", half, 100, 50, "100x100 pixels, not 100x50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(picture_fault(c.picture, c.width, c.height), c.fault);
  }
}

TEST(PictureSheet, APictureReadsBackTheRightWayUp) {
  Picture picture = filled(3, 2, kSky);
  paint(picture, 2, 0, kRed);
  const fs::path file = fs::temp_directory_path() / ("trackpaws-sheet-" + std::to_string(getpid()));
  write_png(file, picture);
  const Picture back = read_png(file);
  fs::remove(file);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(pixel(back, 2, 0), kRed);
  EXPECT_EQ(pixel(back, 2, 1), kSky);
  EXPECT_THROW(read_png(file), std::runtime_error);
}

TEST(PictureSheet, EachCropLandsInItsOwnCellBesideTheOther) {
  // The crop's top-left corner is marked in each picture; outside the crop all is sky.
  Picture first = filled(40, 30, kSky);
  Picture second = filled(40, 30, kSky);
  paint(first, 10, 5, kRed);
  paint(second, 10, 5, kGreen);
  const Crop crop{10, 5, 20, 10};
  const Picture sheet =
      contact_sheet({{"First", first}, {"Second", second}}, 2, crop, /*font=*/nullptr);
  // Two cells side by side, each the crop and its caption with margins round them.
  EXPECT_EQ(sheet.width, 16 + 2 * (20 + 16));
  EXPECT_EQ(sheet.height, 16 + 10 + 44 + 16);
  EXPECT_EQ(pixel(sheet, 16, 16), kRed);
  EXPECT_EQ(pixel(sheet, 16 + 20 + 16, 16), kGreen);
  EXPECT_EQ(pixel(sheet, 17, 16), kSky);
  EXPECT_EQ(pixel(sheet, 15, 16), (Rgba{255, 255, 255, 255}));  // the margin stays white
}

TEST(PictureSheet, ACropBeyondAPictureNamesIt) {
  try {
    contact_sheet({{"Husky", filled(40, 30, kSky)}}, 1, {30, 0, 20, 10}, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Husky: the crop lies outside its 40x30 picture");
  }
}

}  // namespace
}  // namespace trackpaws
