// A sign in the world is behind the interface: where a panel would cover it, it is not drawn,
// neither through the panel nor cut at its edge; clear of panels, it is.

#include <memory>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/platform.h"
#include "platform/render/picture_checks.h"
#include "platform/ui/scene_text.h"
#include "platform/ui/widgets.h"

namespace trackpaws {
namespace {

// A sign straight ahead of the camera, and a half-clear panel over the top half of the screen.
const char* kScene = R"({"scene": "Sign",
  "objects": [
    {"name": "Camera", "position": [0, 0, -8], "components": [{"type": "Camera"}]},
    {"name": "Sign", "components": [
      {"type": "WorldText", "fields": {"text": "Level 1", "color": "#ffd166", "size": 1}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
     "children": [
       {"name": "Backing", "components": [{"type": "UiImage", "fields": {
          "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 360],
          "color": "#0b1a2a80"}}]}]}
  ]})";

class WorldTextRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    load_scene_text(kScene);
  }

  // The pixels the sign changes, with the sign at height `y`.
  int sign_pixels(float y) {
    at("/Sign").set_local_position({0, y, 0});
    const Picture with_sign = draw();
    auto* sign = at("/Sign").get_component<WorldText>();
    const std::string text = sign->text;
    sign->text.clear();
    const Picture without = draw();
    sign->text = text;
    const picture_checks::ChangedPixels changed =
        picture_checks::changed_pixels(with_sign, without, kSize, {{0, 0}, glm::vec2(kSize)});
    return changed.inside;
  }
};

TEST_F(WorldTextRenderTest, ASignWhereAPanelWouldCoverItIsNotDrawn) {
  EXPECT_GT(sign_pixels(-2.0f), 100) << "below the panel, the sign shows";
  EXPECT_EQ(sign_pixels(0.0f), 0) << "touching the panel, the sign is hidden";
  EXPECT_EQ(sign_pixels(2.0f), 0) << "under the panel, the sign does not show through";
}

}  // namespace
}  // namespace trackpaws
