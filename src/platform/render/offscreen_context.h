#pragma once

// OffscreenContext: a GL context without a window, for tests, benchmarks and screenshots.

#include <glm/vec2.hpp>

#include "platform/render/sprite_art.h"

namespace trackpaws {

// An OpenGL 3.3 core context without a window or display: EGL on Mesa's surfaceless platform
// (software rendering where there is no GPU), drawing into a framebuffer of its own, bound while
// it lives. For tests, benchmarks and pictures on machines with no screen.
class OffscreenContext {
 public:
  // Throws RenderError saying what is missing when the machine can't make one.
  explicit OffscreenContext(glm::ivec2 size);
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  ~OffscreenContext();

  glm::ivec2 size() const { return size_; }
  // Waits for the drawing so far and returns the framebuffer's pixels.
  Picture read() const;

 private:
  glm::ivec2 size_;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0;
  unsigned renderbuffers_[2] = {0, 0};
};

}  // namespace trackpaws
