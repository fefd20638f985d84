// The sun's shadows drawn offscreen: the ground where a runner's body throws its shadow is darker
// than the sunlit ground beside it, and is not once the runner has gone.

#include <memory>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/looks/looks.h"
#include "platform/platform.h"
#include "platform/ui/scene_text.h"
#include "platform/view/camera.h"
#include "platform/view/lighting.h"

namespace trackpaws {
namespace {

// The sun shines from the side and the camera looks straight down, so the body's shadow lies
// beside the body, in sight.
const char* kScene = R"({"scene": "Shadows",
  "resources": [{"kind": "sky", "name": "Day", "top": "#3070d0", "horizon": "#d0e0f0",
                 "bottom": "#605040"}, {"kind": "species", "name": "Dog"}],
  "objects": [
    {"name": "Lighting", "components": [{"type": "SceneLighting", "fields": {"skybox": "sky:Day"}}]},
    {"name": "Sun", "rotation": [50, 90, 0], "components": [{"type": "Light"}]},
    {"name": "Camera", "position": [0, 5, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]},
    {"name": "Ground", "components": [
      {"type": "MeshShape", "fields": {"primitive": "plane", "size": [40, 1, 40], "color": "#c8a070"}}]},
    {"name": "Dog", "components": [{"type": "AnimalModel", "fields": {"species": "species:Dog"}}]}
  ]})";

class ShadowRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    load_scene_text(kScene);
  }

  // The brightness of the picture at `pixel`.
  static int brightness(const Picture& picture, glm::vec2 pixel) {
    const auto at = static_cast<std::size_t>(
        (static_cast<int>(pixel.y) * kSize.x + static_cast<int>(pixel.x)) * 4);
    return picture.rgba[at] + picture.rgba[at + 1] + picture.rgba[at + 2];
  }

  glm::vec2 pixel_of(const glm::vec3& point) {
    const Camera& camera = *at("/Camera").get_component<Camera>();
    const float aspect = static_cast<float>(kSize.x) / static_cast<float>(kSize.y);
    const glm::vec4 clip =
        camera.projection_matrix(aspect) * camera.view_matrix() * glm::vec4(point, 1.0f);
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(kSize);
  }
};

TEST_F(ShadowRenderTest, TheGroundInARunnersShadowIsDarkerThanTheSunlitGroundBesideIt) {
  const glm::vec3 sun = at("/Sun").get_component<Light>()->direction();
  ASSERT_LT(sun.y, -0.5f) << "the sun should shine down";
  ASSERT_GT(std::abs(sun.x), 0.5f) << "the sun should shine from the side";
  // Where the middle of the body, at half the runner's height, throws its shadow, and a point
  // further out along the same line, beyond any shadow.
  const float middle = 0.5f * at("/Dog").get_component<AnimalModel>()->height();
  const glm::vec3 along = glm::normalize(glm::vec3(sun.x, 0.0f, sun.z));
  const glm::vec3 shadow = glm::vec3(0.0f, middle, 0.0f) + sun * (middle / -sun.y);
  const glm::vec3 sunlit = shadow + along * 1.2f;
  ASSERT_GT(glm::length(glm::vec2(shadow.x, shadow.z)), 0.25f) << "the shadow should be in sight";

  const Picture with_runner = draw();
  at("/Dog").set_active(false);
  const Picture without = draw();

  const int shaded = brightness(with_runner, pixel_of(shadow));
  const int lit = brightness(with_runner, pixel_of(sunlit));
  EXPECT_LT(shaded, lit * 4 / 5) << "the runner's shadow should darken the ground";
  const int bare = brightness(without, pixel_of(shadow));
  EXPECT_GT(bare, lit * 9 / 10) << "without the runner, that ground should be in the sun";
}

}  // namespace
}  // namespace trackpaws
