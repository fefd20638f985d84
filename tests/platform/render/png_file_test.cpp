// A picture is written whole or the writer says why: a full disk, a missing folder.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/render_error.h"
#include "platform/render/screenshot.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

// Each of the 32 bytes, 4 by 2 pixels of 4 channels, is 200.
Picture four_by_two() {
  Picture picture;
  picture.width = 4;
  picture.height = 2;
  picture.rgba.assign(4 * 2 * 4, 200);
  return picture;
}

TEST(PngFile, AWrittenPictureIsAWholePng) {
  // The process id in the name keeps test runs going on at the same time from writing to one file.
  const fs::path file = fs::temp_directory_path() / ("trackpaws-png-" + std::to_string(getpid()));
  write_png(file, four_by_two());
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // A PNG ends with the IEND chunk: 4 bytes of length, 4 of type and 4 of checksum. The type
  // therefore starts 8 bytes from the end, and a file cut short fails here.
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
  fs::remove(file);
}

TEST(PngFile, AWriteThatFailsSaysWhy) {
  // The first path opens but refuses the data, the second can't be opened.
  const struct {
    fs::path file;
    std::string reason;
  } cases[] = {
      {"/dev/full", "can't write the screenshot /dev/full: No space left on device"},
      {"/nowhere/at/all.png",
       "can't write the screenshot /nowhere/at/all.png: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      write_png(c.file, four_by_two());
      ADD_FAILURE() << "no error";
    } catch (const RenderError& e) {
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

}  // namespace
}  // namespace trackpaws
