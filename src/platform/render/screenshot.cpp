#include "platform/render/screenshot.h"

#include "platform/render/gl.h"

#include "platform/render/render_error.h"

namespace trackpaws {

Picture read_pixels(glm::ivec2 size) {
  Picture picture{size.x, size.y,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(size.x * size.y * 4))};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  // The window's alpha is whatever blending left; a screenshot is opaque.
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
    picture.rgba[i] = 255;
  return picture;
}

}  // namespace trackpaws
