// The chase camera's placing beyond trailing: to the side, aiming above the runner, staying in
// place as a stand's camera, and shaking only near top speed.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/rotation.h"
#include "platform/paths/follow_camera.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

class ChaseCameraTest : public ::testing::Test, public TrackFixture {
 protected:
  // A player at the origin facing +X, and a camera that follows it rigidly as `set_up` says.
  void load_chase(const std::function<void(FollowCamera&)>& set_up) {
    load([&](Scene& scene) {
      player = &scene.create_object("Player");
      player->set_tag("Player");
      player->set_local_rotation(rotation_from_euler({0, 90, 0}));
      camera = &scene.create_object("Camera").add_component<FollowCamera>();
      camera->distance = 3.0f;
      camera->height = 1.0f;
      camera->object().set_local_position({0, 10, 30});
      set_up(*camera);
    });
  }

  // How far the camera's +Z is from pointing at `point`.
  float look_error(const glm::vec3& point) const {
    const glm::vec3 to = glm::normalize(point - camera->object().position());
    return 1.0f - glm::dot(camera->object().forward(), to);
  }

  // How far the camera strays from where it stood a frame before, over `seconds` of the player
  // running along +X at `speed`.
  float most_stray(float speed, double seconds) {
    float most = 0.0f;
    for (double t = 0; t < seconds; t += kFrame) {
      player->set_local_position(player->local_position() +
                                 glm::vec3(speed * static_cast<float>(kFrame), 0, 0));
      frame();
      const glm::vec3 settled = player->position() + glm::vec3(-3, 1, 0);
      most = std::max(most, glm::distance(camera->object().position(), settled));
    }
    return most;
  }

  SceneObject* player = nullptr;
  FollowCamera* camera = nullptr;
};

TEST_F(ChaseCameraTest, StandsToThePlayersRightAndAimsAboveIt) {
  load_chase([](FollowCamera& c) {
    c.side = 0.5f;
    c.aimHeight = 0.8f;
  });
  // Facing +X, the player's right is -Z.
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(-3, 1, -0.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(look_error({0, 0.8f, 0}), 0.0f, 1e-5f);
}

TEST_F(ChaseCameraTest, AStandsCameraStaysInPlaceAndTurnsToThePlayer) {
  load_chase([](FollowCamera& c) { c.stayInPlace = true; });
  player->set_local_position({8, 0, 4});
  frame();
  EXPECT_EQ(camera->object().position(), glm::vec3(0, 10, 30));
  EXPECT_NEAR(look_error({8, 0, 4}), 0.0f, 1e-5f);
}

TEST_F(ChaseCameraTest, ShakesOnlyNearTopSpeedAndNeverBeyondItsReach) {
  load_chase([](FollowCamera& c) {
    c.shake = 0.05f;
    c.shakeFrom = 8.0f;
    c.shakeFull = 10.0f;
  });
  EXPECT_LT(most_stray(6.0f, 1.0), 1e-4f) << "below shakeFrom the camera keeps still";
  const float at_top = most_stray(12.0f, 1.0);
  EXPECT_GT(at_top, 0.02f) << "at top speed the camera shakes";
  EXPECT_LE(at_top, 0.05f + 1e-4f) << "never further than shake";
}

}  // namespace
}  // namespace trackpaws
