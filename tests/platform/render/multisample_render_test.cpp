// Smoothed edges: the samples a pixel TRACKPAWS_MSAA asks for, and a slanted edge drawn with
// them showing shades between its two sides.

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/looks/looks.h"
#include "platform/platform.h"
#include "platform/render/multisample_target.h"
#include "platform/render/render_error.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

// A white box turned on a black ground, filling the middle of the view.
const char* kScene = R"({"scene": "Edge",
  "objects": [
    {"name": "Camera", "position": [0, 0, -6], "components": [{"type": "Camera"}]},
    {"name": "Box", "rotation": [0, 0, 20], "components": [
      {"type": "MeshShape", "fields": {"size": [2, 2, 2], "color": "#ffffff"}}]}
  ]})";

class MultisampleRenderTest : public render_test::OffscreenFixture {
 protected:
  void TearDown() override { unsetenv("TRACKPAWS_MSAA"); }

  // How many different greys the box's edges leave across the picture's middle rows.
  std::size_t greys_with(const char* samples) {
    setenv("TRACKPAWS_MSAA", samples, 1);
    Runtime runtime;
    install_platform(runtime);
    install_looks(runtime);
    SceneTextFolder folder;
    folder.load(runtime, kScene);
    Renderer renderer(runtime);
    renderer.draw(kSize);
    const Picture picture = context->read();
    std::set<int> greys;
    for (int y = kSize.y / 2 - 20; y < kSize.y / 2 + 20; ++y) {
      for (int x = 0; x < kSize.x; ++x)
        greys.insert(picture.rgba[static_cast<std::size_t>((y * kSize.x + x) * 4)] / 8);
    }
    return greys.size();
  }
};

TEST_F(MultisampleRenderTest, EdgesDrawnWithSamplesShowShadesBetweenTheirSides) {
  if (IsSkipped()) return;
  const std::size_t plain = greys_with("0");
  const std::size_t smoothed = greys_with("4");
  EXPECT_GE(smoothed, plain + 3) << "with four samples a pixel, edges should be smoothed";
}

TEST(MultisampleTarget, TheSamplesAskedForAreOnlyThoseGlOffers) {
  for (const char* good : {"0", "2", "4", "8"}) {
    setenv("TRACKPAWS_MSAA", good, 1);
    EXPECT_EQ(MultisampleTarget::samples_wanted(), std::stoi(good));
  }
  for (const char* bad : {"3", "four", "-4", "16"}) {
    setenv("TRACKPAWS_MSAA", bad, 1);
    try {
      MultisampleTarget::samples_wanted();
      ADD_FAILURE() << bad << " should be refused";
    } catch (const RenderError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("TRACKPAWS_MSAA must be 0, 2, 4 or 8 samples a "
                                                   "pixel, not \"") +
                                           bad + "\"");
    }
  }
  unsetenv("TRACKPAWS_MSAA");
}

}  // namespace
}  // namespace trackpaws
