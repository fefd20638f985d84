#pragma once

// MultisampleTarget: a framebuffer of several samples a pixel, for smooth edges.

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace trackpaws {

// A framebuffer of several samples a pixel, for drawing with smooth edges; `resolve` averages
// them into another framebuffer. It takes the size it is asked for.
class MultisampleTarget {
 public:
  // The samples a pixel that TRACKPAWS_MSAA asks for (0, 2, 4 or 8), else 4 on a graphics chip
  // and none under a software renderer, which would draw at a third of the speed. Throws
  // RenderError, naming the variable, for any other value.
  static int samples_wanted();

  explicit MultisampleTarget(int samples) : samples_(samples) {}
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;
  ~MultisampleTarget();

  // Binds it for drawing, `size` pixels; false (and nothing bound) with no samples or where GL
  // cannot make it.
  bool bind(glm::ivec2 size);
  // Its colours into `framebuffer`, which is then bound.
  void resolve(GLint framebuffer) const;

 private:
  void release();

  int samples_ = 0;
  glm::ivec2 size_{0};
  GLuint framebuffer_ = 0;
  GLuint renderbuffers_[2] = {0, 0};
  bool complete_ = false;
};

}  // namespace trackpaws
