// A camera's view widening with its own speed: by its rate, up to its most, easing back when it
// stops, and never for a cut to another place.

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/view/camera.h"
#include "platform/view/view.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;

class CameraWideningTest : public ::testing::Test {
 protected:
  CameraWideningTest() {
    install_view(rt);
    rt.scenes().register_scene("Race", [&](Scene& scene) {
      camera = &scene.create_object("Chase").add_component<Camera>();
      camera->widenPerSpeed = 1.0f;
      camera->widenMost = 8.0f;
    });
    rt.scenes().load("Race");
    rt.frame(kFrame);
  }

  // The field of view after `seconds` of moving along +X at `speed`.
  float after_moving(float speed, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      SceneObject& object = camera->object();
      object.set_local_position(object.local_position() +
                                glm::vec3(speed * static_cast<float>(kFrame), 0, 0));
      rt.frame(kFrame);
    }
    return camera->field_of_view();
  }

  Runtime rt;
  Camera* camera = nullptr;
};

TEST_F(CameraWideningTest, WidensWithSpeedUpToItsMostAndEasesBackWhenStill) {
  struct Case {
    float speed;
    float field_of_view;
  };
  for (const Case& c : {Case{0, 60}, Case{5, 65}, Case{20, 68}, Case{0, 60}})
    EXPECT_NEAR(after_moving(c.speed, 4.0), c.field_of_view, 0.1f) << "at " << c.speed << " m/s";
}

TEST_F(CameraWideningTest, ACutToAnotherPlaceIsNoSpeed) {
  camera->object().set_local_position({500, 0, 0});
  rt.frame(kFrame);
  EXPECT_EQ(camera->field_of_view(), 60.0f);
}

}  // namespace
}  // namespace trackpaws
