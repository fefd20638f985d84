/*
 * Gives drawing a multisampled colour and depth buffer, then blits the colour into another
 * framebuffer. `bind` makes the GL objects on first use and again when the size changes; a frame
 * calls it, draws, and calls `resolve` only if it returned true. Once the objects exist, the
 * destructor needs the GL context current too.
 */
#include "platform/render/multisample_target.h"

#include <cstdlib>
#include <string>

#include "platform/render/render_error.h"

namespace trackpaws {

int MultisampleTarget::samples_wanted() {
  // An empty variable counts as unset. A valid one returns before the renderer is looked at, so 4
  // holds even on llvmpipe.
  if (const char* asked = std::getenv("TRACKPAWS_MSAA"); asked && *asked) {
    const std::string value = asked;
    // The whole text must match, so "04" or "4x" throws and `stoi` only ever sees a listed number.
    for (const char* allowed : {"0", "2", "4", "8"}) {
      if (value == allowed) return std::stoi(value);
    }
    throw RenderError("TRACKPAWS_MSAA must be 0, 2, 4 or 8 samples a pixel, not \"" + value + "\"");
  }
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
    if (renderer.find(software) != std::string::npos) return 0;
  }
  return 4;
}

MultisampleTarget::~MultisampleTarget() {
  release();
}

// Zeroing the names makes a second call do nothing; `size_` stays, as `bind` sets it next.
void MultisampleTarget::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (renderbuffers_[0]) glDeleteRenderbuffers(2, renderbuffers_);
  framebuffer_ = 0;
  renderbuffers_[0] = renderbuffers_[1] = 0;
  complete_ = false;
}

bool MultisampleTarget::bind(glm::ivec2 size) {
  if (samples_ == 0) return false;
  if (size != size_) {
    release();
    // Stored before the completeness check, so a size GL refused isn't built again each frame:
    // `complete_` stays false until another size comes.
    size_ = size;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!complete_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void MultisampleTarget::resolve(GLint framebuffer) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  // Both rectangles match, as a multisample resolve can't scale. Depth is left behind.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

}  // namespace trackpaws
