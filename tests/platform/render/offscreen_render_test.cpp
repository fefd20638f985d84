// One frame of a small scene drawn without a window, with Mesa's software renderer where there
// is no GPU: the picture has the sky, the lit shapes and the label where its rectangle says.

#include <memory>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/core/rotation.h"
#include "platform/looks/looks.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_text.h"
#include "platform/ui/widgets.h"

namespace trackpaws {
namespace {

const char* kScene = R"({"scene": "Paddock",
  "resources": [{"kind": "sky", "name": "Day", "top": "#3070d0", "horizon": "#d0e0f0",
                 "bottom": "#605040"}, {"kind": "species", "name": "Dog"}],
  "objects": [
    {"name": "Lighting", "components": [{"type": "SceneLighting", "fields": {"skybox": "sky:Day"}}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Camera", "position": [0, 2, -6], "rotation": [10, 0, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Ground", "components": [
      {"type": "MeshShape", "fields": {"primitive": "plane", "size": [40, 1, 40], "color": "#40a040"}}]},
    {"name": "Crate", "position": [0, 1, 0], "components": [
      {"type": "MeshShape", "fields": {"size": [2, 2, 2], "color": "#ff2020"}}]},
    {"name": "Dog", "position": [2.5, 0, 0], "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Dog"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
     "children": [
       {"name": "Lap", "components": [{"type": "UiText", "fields": {
          "text": "Lap 1 / 3", "fontSize": 48, "color": "#ff00ff",
          "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "offset": [40, -40],
          "size": [400, 80]}}]}]}
  ]})";

class OffscreenRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_platform(rt);
    install_looks(rt);
    folder.load(rt, kScene);
    renderer = std::make_unique<Renderer>(rt);
    picture = draw();
  }

  glm::ivec3 pixel(int x, int y) const {
    const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((y * kSize.x + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  static bool magenta(glm::ivec3 c) { return c.r > 150 && c.b > 150 && c.g < 100; }
  static bool red(glm::ivec3 c) { return c.r > 120 && c.g < c.r / 2 && c.b < c.r / 2; }

  // Magenta pixels inside and outside the label's rectangle.
  std::pair<int, int> label_pixels() {
    const auto* label = rt.scenes().current()->object_at("/Canvas/Lap")->get_component<UiText>();
    const ScreenRect rect = label->screen_rect(glm::vec2(kSize));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        if (magenta(pixel(x, y))) (rect.contains({x + 0.5f, y + 0.5f}) ? inside : outside) += 1;
      }
    }
    return {inside, outside};
  }

  SceneTextFolder folder;
  Picture picture;
};

TEST_F(OffscreenRenderTest, ThePictureShowsSkyGroundAndShapes) {
  std::set<int> colours;
  for (int y = 0; y < kSize.y; y += 4) {
    for (int x = 0; x < kSize.x; x += 4) {
      const glm::ivec3 c = pixel(x, y);
      colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
    }
  }
  EXPECT_GT(colours.size(), 20u) << "the picture is nearly blank";
  const glm::ivec3 sky = pixel(kSize.x / 2, kSize.y - 2);
  EXPECT_GT(sky.b, sky.r) << "the top should be blue sky";
  const glm::ivec3 ground = pixel(kSize.x / 2, 4);
  EXPECT_GT(ground.g, ground.r) << "the bottom should be green ground";
  // The crate stands in the middle of the view, red and lit.
  const glm::ivec3 crate = pixel(kSize.x / 2, kSize.y / 2 - 20);
  EXPECT_GT(crate.r, 120);
  EXPECT_LT(crate.g, crate.r / 2);
}

// Scenery that stands still is drawn from baked meshes: a shape that moves or changes colour
// must show where and as it now is, in the frame it changes and once it keeps still again.
TEST_F(OffscreenRenderTest, AShapeThatMovesOrChangesColourShowsAsItNowIs) {
  SceneObject& crate = *rt.scenes().current()->object_at("/Crate");
  auto reddest_column = [&] {
    int count = 0;
    long sum = 0;
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        if (red(pixel(x, y))) {
          ++count;
          sum += x;
        }
      }
    }
    return count > 200 ? static_cast<int>(sum / count) : -1;
  };
  ASSERT_NEAR(reddest_column(), kSize.x / 2, 20) << "the crate should start in the middle";
  glm::vec3 position = crate.local_position();
  position.x = -2.0f;  // the camera looks along +z: to the left of the picture
  crate.set_local_position(position);
  picture = draw();
  EXPECT_LT(reddest_column(), kSize.x / 2 - 60) << "the crate should have moved left";
  for (int frame = 0; frame < 60; ++frame)
    picture = draw();
  EXPECT_LT(reddest_column(), kSize.x / 2 - 60) << "the crate should stay where it went";
  crate.get_component<MeshShape>()->color = {0.1f, 0.2f, 1.0f, 1.0f};
  picture = draw();
  EXPECT_EQ(reddest_column(), -1) << "the crate should no longer be red";
  crate.set_active(false);
  for (int frame = 0; frame < 60; ++frame)
    picture = draw();
  crate.set_active(true);
  crate.get_component<MeshShape>()->color = {1.0f, 0.1f, 0.1f, 1.0f};
  picture = draw();
  EXPECT_LT(reddest_column(), kSize.x / 2 - 60) << "the crate should show again, red, on the left";
}

TEST_F(OffscreenRenderTest, TheLabelIsDrawnInsideItsRectangle) {
  const auto [inside, outside] = label_pixels();
  EXPECT_GT(inside, 200) << "the label's text is missing";
  EXPECT_EQ(outside, 0) << "text drawn outside the label's rectangle";
}

TEST_F(OffscreenRenderTest, TheWorldFollowsTheActiveCameraUnderTheUi) {
  rt.scenes().current()->object_at("/Camera")->set_local_rotation(rotation_from_euler({-60, 0, 0}));
  picture = draw();
  // Looking up: sky fills the middle where the crate was, and the label stays where it was.
  const glm::ivec3 middle = pixel(kSize.x / 2, kSize.y / 2);
  EXPECT_GT(middle.b, middle.r);
  EXPECT_GT(middle.b, 150);
  EXPECT_GT(label_pixels().first, 200);
}

// Past the ground's edge, below the horizon, the sky shows: nothing of the frame before (where
// the red crate stood in the middle) may be left there.
TEST_F(OffscreenRenderTest, TheSkyShowsBelowTheHorizonPastTheGroundsEdge) {
  // Three metres short of the ground's far edge, looking past it, the crate behind.
  rt.scenes().current()->object_at("/Camera")->set_local_position({0, 2, 17});
  picture = draw();
  int red_pixels = 0;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x)
      red_pixels += red(pixel(x, y));
  }
  EXPECT_EQ(red_pixels, 0) << "the last frame's crate is still there, where sky should be";
  const glm::ivec3 below_horizon = pixel(kSize.x / 2, kSize.y / 2);
  EXPECT_LT(below_horizon.g, 200) << "past the edge the sky should darken toward its bottom";
  EXPECT_GT(below_horizon.b, 60);
}

// A notice for the player (progress not being saved) reads over the scene, at the top.
TEST_F(OffscreenRenderTest, PlayerNoticesShowOverTheScene) {
  const auto band_pixels = [this] {
    int dark = 0, yellow = 0;
    for (int y = kSize.y - 45; y < kSize.y - 15; ++y) {
      for (int x = 20; x < kSize.x - 20; ++x) {
        const glm::ivec3 c = pixel(x, y);
        dark += c.r < 60 && c.g < 60 && c.b < 60;
        yellow += c.r > 200 && c.g > 150 && c.b < 130;
      }
    }
    return std::pair{dark, yellow};
  };
  EXPECT_EQ(band_pixels().first, 0) << "the sky should be there before any notice";
  rt.notices().add(
      "Progress is not being saved: preferences file \"/saves\" could not be "
      "opened (it is a folder). This session plays from memory.");
  renderer->draw(kSize);
  picture = context->read();
  const auto [dark, yellow] = band_pixels();
  EXPECT_GT(dark, kSize.x * 10) << "no dark band under the notice";
  EXPECT_GT(yellow, 200) << "the notice's text is missing";
}

}  // namespace
}  // namespace trackpaws
