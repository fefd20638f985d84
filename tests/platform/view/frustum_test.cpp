// Tests of the camera frustum's verdicts.
#include "platform/view/frustum.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/view/view.h"

namespace trackpaws {
namespace {

// Checks a camera's frustum by asking it about a table of spheres and comparing each verdict with
// the expected one. The frustum is built once from the camera's matrices, and a sphere that only
// partly reaches into view must still count as seen.
struct SphereCase {
  const char* what;
  glm::vec3 centre;
  float radius;
  bool seen;
};

// A camera at the origin looking along +Z, 60 degrees high, on a 16:9 screen, 0.3 to 100 ahead.
TEST(FrustumTest, LeavesOutOnlySpheresWhollyOutsideTheView) {
  Runtime rt;
  install_view(rt);
  Scene scene(rt, "View");
  Camera& camera = scene.create_object("Camera").add_component<Camera>();
  camera.farClip = 100.0f;
  const Frustum frustum(camera.projection_matrix(16.0f / 9.0f) * camera.view_matrix());
  // At z = 10 the view is 10 * tan(30°) * 16/9, about 10.26, wide to each side, so the sphere at x
  // = 10.5 with radius 1 reaches in.
  const SphereCase cases[] = {
      {"straight ahead", {0, 0, 10}, 0.5f, true},
      {"behind the camera", {0, 0, -10}, 0.5f, false},
      {"behind, but big enough to reach round it", {0, 0, -1}, 2.0f, true},
      {"beyond the far plane", {0, 0, 120}, 5.0f, false},
      {"across the far plane", {0, 0, 102}, 5.0f, true},
      {"far out to the left", {-30, 0, 10}, 1.0f, false},
      {"far out to the right", {30, 0, 10}, 1.0f, false},
      {"straddling the right edge", {10.5f, 0, 10}, 1.0f, true},
      {"above the view", {0, 15, 10}, 1.0f, false},
      {"below the view", {0, -15, 10}, 1.0f, false},
  };
  for (const SphereCase& c : cases)
    EXPECT_EQ(frustum.may_see(c.centre, c.radius), c.seen) << c.what;
}

}  // namespace
}  // namespace trackpaws
