// Writing pictures needs no window or GL, so headless tools (the balance chart) link it too.
#include <stb_image_write.h>

#include "platform/render/render_error.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

void write_png(const std::filesystem::path& file, const Picture& picture) {
  const int row = picture.width * 4;
  // PNG rows run from the top: start at the last row and step backwards.
  const std::uint8_t* last_row =
      picture.rgba.data() + static_cast<std::ptrdiff_t>(row) * (picture.height - 1);
  if (picture.width <= 0 || picture.height <= 0 ||
      !stbi_write_png(file.c_str(), picture.width, picture.height, 4, last_row, -row)) {
    throw RenderError("can't write the screenshot " + file.string());
  }
}

}  // namespace trackpaws
