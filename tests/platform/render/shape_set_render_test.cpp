// A ShapeSet's rows are drawn as the MeshShapes on child objects they stand for would be, and,
// baked into still scenery or not, show where and as their object and rows now are.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "picture_checks.h"
#include "platform/looks/looks.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

using picture_checks::changed_pixels;

// The same solids twice: as child objects of /Set with a MeshShape each, and as rows of a
// ShapeSet on /Set. The set is moved, turned and stretched, the solids turned in it, one is
// translucent and one is a plane, so every way a shape is placed and drawn takes part.
const char* const kStage = R"(
    {"name": "Lighting", "components": [{"type": "SceneLighting"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Camera", "position": [0, 2, -4], "rotation": [12, 0, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Ground", "components": [
      {"type": "MeshShape", "fields": {"primitive": "plane", "size": [40, 1, 40], "color": "#40a040"}}]},)";
const char* const kSet = R"(
    {"name": "Set", "position": [0.3, 0, 0.5], "rotation": [0, 20, 0], "scale": [1, 1.2, 1], )";

const char* const kChildren = R"("children": [
      {"name": "Box", "position": [-1.5, 0.6, 2], "rotation": [0, 35, 10], "components": [
        {"type": "MeshShape", "fields": {"size": [1, 1.2, 0.8], "color": "#c03030"}}]},
      {"name": "Ball", "position": [0, 1, 3], "components": [
        {"type": "MeshShape", "fields": {"primitive": "sphere", "size": [1.2, 1, 1.2], "color": "#30a0c0"}}]},
      {"name": "Post", "position": [1.5, 0.8, 2], "components": [
        {"type": "MeshShape", "fields": {"primitive": "cylinder", "size": [0.4, 1.6, 0.4], "color": "#e0e0e0"}}]},
      {"name": "Fan", "position": [0.6, 0.5, 1], "rotation": [0, -50, 0], "components": [
        {"type": "MeshShape", "fields": {"primitive": "capsule", "size": [0.45, 0.8, 0.35], "color": "#f0c020"}}]},
      {"name": "Glass", "position": [-0.5, 0.5, 1], "components": [
        {"type": "MeshShape", "fields": {"size": [0.5, 0.5, 0.5], "color": [0.2, 0.3, 0.9, 0.5]}}]},
      {"name": "Pad", "position": [0, 0.01, 2], "rotation": [0, 15, 0], "components": [
        {"type": "MeshShape", "fields": {"primitive": "plane", "size": [3, 0, 2], "color": "#806040"}}]}]})";

const char* const kRows = R"("components": [{"type": "ShapeSet", "fields": {"shapes": [
      ["box", [-1.5, 0.6, 2], [1, 1.2, 0.8], "#c03030", [0, 35, 10]],
      ["sphere", [0, 1, 3], [1.2, 1, 1.2], "#30a0c0"],
      ["cylinder", [1.5, 0.8, 2], [0.4, 1.6, 0.4], "#e0e0e0"],
      ["capsule", [0.6, 0.5, 1], [0.45, 0.8, 0.35], "#f0c020", [0, -50, 0]],
      ["box", [-0.5, 0.5, 1], [0.5, 0.5, 0.5], [0.2, 0.3, 0.9, 0.5]],
      ["plane", [0, 0.01, 2], [3, 0, 2], "#806040", [0, 15, 0]]]}}]})";

class ShapeSetRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_platform(rt);
    install_looks(rt);
  }

  void load(const char* set_body) {
    folder.load(
        rt, std::string(R"({"scene": "Stage", "objects": [)") + kStage + kSet + set_body + "]}");
    ASSERT_NE(rt.scenes().current(), nullptr) << rt.log().lines().back();
    if (!renderer) renderer = std::make_unique<Renderer>(rt);
  }
  // One frame of the game, then its picture.
  Picture frame() {
    rt.frame(1.0 / 60);
    return draw();
  }
  SceneObject& set() { return *rt.scenes().current()->object_at("/Set"); }
  ShapeSet& rows() { return *set().get_component<ShapeSet>(); }

  // The red box's pixels: how many, and the mean column (-1 when there are few).
  static std::pair<int, int> red_pixels(const Picture& picture) {
    int count = 0;
    long sum = 0;
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((y * kSize.x + x) * 4)];
        if (p[0] > 120 && p[1] < p[0] / 2 && p[2] < p[0] / 2) {
          ++count;
          sum += x;
        }
      }
    }
    return {count, count > 200 ? static_cast<int>(sum / count) : -1};
  }
  static int red_column(const Picture& picture) { return red_pixels(picture).second; }
  static int differing(const Picture& a, const Picture& b) {
    return changed_pixels(a, b, kSize, {{0, 0}, glm::vec2(kSize)}).inside;
  }

  SceneTextFolder folder;
};

TEST_F(ShapeSetRenderTest, RowsLookAsTheMeshShapesTheyStandFor) {
  load(kChildren);
  const Picture as_objects = frame();
  ASSERT_GT(red_pixels(as_objects).first, 500) << "the red box should be in the picture";
  load(kRows);
  const Picture as_rows = frame();
  // The two place each shape by the same numbers, multiplied in another order.
  EXPECT_LE(differing(as_objects, as_rows), 20);
  // And a while later, once what stood still and what was seen to change has settled.
  for (int i = 0; i < 40; ++i)
    frame();
  EXPECT_LE(differing(as_objects, frame()), 20);
}

TEST_F(ShapeSetRenderTest, RowsFollowTheirObjectAndTheirOwnChanges) {
  load(kRows);
  const Picture start = frame();
  ASSERT_GT(red_column(start), 0) << "the red box should be in the picture";
  glm::vec3 position = set().local_position();
  position.x += 1.5f;  // the camera looks along +z: to the right of the picture
  set().set_local_position(position);
  const int moved = red_column(frame());
  EXPECT_GT(moved, red_column(start) + 50) << "the rows should move with their object";
  for (int i = 0; i < 60; ++i)
    frame();
  EXPECT_NEAR(red_column(frame()), moved, 2) << "once still again, the rows should stay there";

  rows().shapes[0].color = {0.1f, 0.2f, 1.0f, 1.0f};
  EXPECT_EQ(red_column(frame()), -1) << "a recoloured row should show its new colour";
  rows().shapes[0].color = {0.75f, 0.19f, 0.19f, 1.0f};
  EXPECT_NEAR(red_column(frame()), moved, 2);

  set().set_active(false);
  for (int i = 0; i < 40; ++i)
    frame();
  EXPECT_EQ(red_column(frame()), -1) << "rows of a hidden object should not be drawn";
  set().set_active(true);
  rows().set_enabled(false);
  EXPECT_EQ(red_column(frame()), -1) << "rows of a switched-off ShapeSet should not be drawn";
  rows().set_enabled(true);
  EXPECT_NEAR(red_column(frame()), moved, 2);

  // Rows taken out or put in: the first row goes, so every other row moves up a place.
  rows().shapes.erase(rows().shapes.begin());
  EXPECT_EQ(red_column(frame()), -1) << "a removed row should leave the picture";
  rows().shapes.push_back(
      {Primitive::Box, {-1.5f, 0.6f, 2.0f}, {1, 1.2f, 0.8f}, {0.75f, 0.19f, 0.19f, 1}});
  EXPECT_GT(red_column(frame()), 0) << "an added row should join the picture";
}

}  // namespace
}  // namespace trackpaws
