// Writing pictures needs no window or GL, so headless tools (the balance chart) link it too.
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/render_error.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

namespace {
void append(void* bytes, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(bytes);
  const auto* from = static_cast<const unsigned char*>(data);
  out->insert(out->end(), from, from + size);
}

// The whole file or an error: a full disk may take part of a write, or fail only at the close.
void write_file(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  const auto fail = [&file](int error) {
    throw RenderError("can't write the screenshot " + file.string() + ": " + std::strerror(error));
  };
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) fail(errno);
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  const int write_error = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written) fail(write_error);
  if (!closed) fail(errno);
}
}  // namespace

void write_png(const std::filesystem::path& file, const Picture& picture) {
  const int row = picture.width * 4;
  // PNG rows run from the top: start at the last row and step backwards.
  const std::uint8_t* last_row =
      picture.rgba.data() + static_cast<std::ptrdiff_t>(row) * (picture.height - 1);
  std::vector<unsigned char> png;
  if (picture.width <= 0 || picture.height <= 0 ||
      !stbi_write_png_to_func(append, &png, picture.width, picture.height, 4, last_row, -row)) {
    throw RenderError("can't write the screenshot " + file.string() + ": the picture is empty");
  }
  write_file(file, png);
}

}  // namespace trackpaws
