#pragma once

// The fixture of render tests that draw without a window.

#include <memory>

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/platform.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_error.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_text.h"

namespace trackpaws::render_test {

// A test that draws its runtime's scene without a window, into an offscreen GL context (Mesa's
// software renderer where there is no GPU). Where the machine has no context at all, it skips.
class OffscreenFixture : public ::testing::Test {
 protected:
  static constexpr glm::ivec2 kSize{640, 360};

  // Call first from the test's own SetUp, and return from it when IsSkipped().
  void SetUp() override {
    try {
      context = std::make_unique<OffscreenContext>(kSize);
    } catch (const RenderError& e) {
      GTEST_SKIP() << e.what();
    }
  }

  // Installs the engine and its looks, loads the scene written in `scene_text` and makes the
  // renderer.
  void load_scene_text(const char* scene_text) {
    install_platform(rt);
    install_looks(rt);
    folder.load(rt, scene_text);
    renderer = std::make_unique<Renderer>(rt);
  }

  // The object at `path` in the current scene.
  SceneObject& at(const char* path) { return *rt.scenes().current()->object_at(path); }

  // One frame of the current scene at kSize, read back; the test makes the renderer once its
  // scene has loaded.
  Picture draw() {
    renderer->draw(kSize);
    return context->read();
  }

  Runtime rt;
  SceneTextFolder folder;
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<Renderer> renderer;
};

}  // namespace trackpaws::render_test
