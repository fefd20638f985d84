// The debug view's gizmo mark: a red sphere of radius 0.25 where a Drawgismoz stands, drawn
// only while the view is on; the game itself never shows it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/render/offscreen_fixture.h"
#include "platform/ui/scene_text.h"
#include "platform/view/gizmos.h"

namespace trackpaws {
namespace {

const char* kScene = R"({"scene": "Marked",
  "resources": [{"kind": "sky", "name": "Grey", "top": "#808080", "horizon": "#808080",
                 "bottom": "#808080"}],
  "objects": [
    {"name": "Lighting", "components": [{"type": "SceneLighting", "fields": {"skybox": "sky:Grey"}}]},
    {"name": "Camera", "position": [0, 0, -3],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Marker", "position": [0, 0, 0], "components": [{"type": "Drawgismoz"}]}
  ]})";

class DrawgismozTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_game(rt);
    folder.load(rt, kScene);
    renderer = std::make_unique<Renderer>(rt);
  }

  // Pixels of the picture that are red rather than grey, and how far across the widest row of them
  // is.
  std::pair<int, int> red_pixels() {
    const Picture picture = draw();
    int count = 0, widest = 0;
    for (int y = 0; y < kSize.y; ++y) {
      int row = 0;
      for (int x = 0; x < kSize.x; ++x) {
        const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((y * kSize.x + x) * 4)];
        if (p[0] > p[1] + 30 && p[0] > p[2] + 30) ++row;
      }
      count += row;
      widest = std::max(widest, row);
    }
    return {count, widest};
  }

  SceneTextFolder folder;
};

TEST_F(DrawgismozTest, TheMarkShowsOnlyInTheDebugView) {
  EXPECT_EQ(red_pixels().first, 0);
  rt.state<DebugView>().gizmos = true;
  const auto [count, widest] = red_pixels();
  EXPECT_GT(count, 0);
  // 0.5 across at 3 in front of a 60 degree camera: about a sixth of the picture's height.
  const float expected = 0.5f / (2.0f * 3.0f * std::tan(glm::radians(30.0f))) * kSize.y;
  EXPECT_NEAR(widest, expected, 0.15f * expected);
}

}  // namespace
}  // namespace trackpaws
