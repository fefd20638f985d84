#pragma once

// Renderer: one runtime's frames drawn, world first, UI over it.

#include <memory>

#include <glm/vec2.hpp>

#include "platform/render/font.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/world_renderer.h"

namespace trackpaws {

class Runtime;
class UiPointer;

// Draws the frames of one runtime into the bound framebuffer: the world through the active
// camera, then the UI over it. Needs a current OpenGL 3.3 core context for its whole life.
class Renderer {
 public:
  // Throws RenderError when the context is older than 3.3. Without a system font texts are not
  // drawn, and the log says so.
  explicit Renderer(Runtime& runtime);

  void draw(glm::ivec2 size, const UiPointer* pointer = nullptr);

 private:
  Runtime& runtime_;
  std::unique_ptr<Font> font_;
  WorldRenderer world_;
  UiRenderer ui_;
};

}  // namespace trackpaws
