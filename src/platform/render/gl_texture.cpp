/*
 * Uploads a block of bytes as the single level of a 2D texture, left bound afterwards, and frees
 * it on destruction.
 */
#include "platform/render/gl_texture.h"

namespace trackpaws {

GlTexture::GlTexture(int width, int height, int channels, const std::uint8_t* texels) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // The default of 4 would misread one-channel rows whose width isn't a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool alpha_only = channels == 1;
  glTexImage2D(GL_TEXTURE_2D, 0, alpha_only ? GL_R8 : GL_RGBA8, width, height, 0,
               alpha_only ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps, and none are made here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::~GlTexture() {
  glDeleteTextures(1, &id_);
}

}  // namespace trackpaws
