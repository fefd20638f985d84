#pragma once

// GlTexture: an RGBA or alpha texture.

#include <cstdint>

#include <epoxy/gl.h>

namespace trackpaws {

// A 2D texture of RGBA bytes, or of one alpha byte a texel (read as .r) for font atlases. Rows
// run from the bottom, as GL has them.
class GlTexture {
 public:
  GlTexture(int width, int height, int channels, const std::uint8_t* texels);
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture();

  void bind() const { glBindTexture(GL_TEXTURE_2D, id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace trackpaws
