// A button held down answers at once: darker, and sunk a little towards its middle, so its
// edge shows what is behind it.

#include <memory>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/platform.h"
#include "platform/render/ui_pointer.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

// A white button 400 by 200 in the middle of a 640x360 screen, on the dark background.
const char* kScene = R"({"scene": "Button",
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}],
     "children": [
       {"name": "Play", "components": [
         {"type": "UiImage", "fields": {"size": [400, 200], "color": "#ffffff"}},
         {"type": "UiButton", "fields": {"size": [400, 200]}}]}]}
  ]})";

class PressedButtonRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    load_scene_text(kScene);
  }

  glm::ivec3 pixel(const Picture& picture, int x, int y) const {
    const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((y * kSize.x + x) * 4)];
    return {p[0], p[1], p[2]};
  }
};

TEST_F(PressedButtonRenderTest, AHeldButtonDarkensAndSinksTowardsItsMiddle) {
  UiPointer pointer(rt);
  const glm::vec2 screen(kSize);
  const glm::ivec2 middle = kSize / 2;
  const glm::ivec2 near_edge = middle + glm::ivec2(195, 0);  // 5 px inside its right edge
  renderer->draw(kSize);
  const Picture released = context->read();
  pointer.press(0, glm::vec2(middle), screen);
  renderer->draw(kSize, &pointer);
  const Picture held = context->read();
  EXPECT_GT(pixel(released, middle.x, middle.y).r, 240);
  EXPECT_LT(pixel(held, middle.x, middle.y).r, 220) << "held, the face darkens";
  EXPECT_GT(pixel(released, near_edge.x, near_edge.y).r, 240);
  EXPECT_LT(pixel(held, near_edge.x, near_edge.y).r, 120) << "held, the face draws back";
}

}  // namespace
}  // namespace trackpaws
