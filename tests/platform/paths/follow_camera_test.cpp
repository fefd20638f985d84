// Tests of the follow camera trailing the object tagged "Player".
#include "platform/paths/follow_camera.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/rotation.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

class FollowCameraTest : public ::testing::Test, public TrackFixture {
 protected:
  // A player at the origin facing +X and a camera 5 behind and 2 above it.
  void load_chase(float smoothing) {
    load([&](Scene& scene) {
      player = &scene.create_object("Player");
      player->set_tag("Player");
      // A yaw of 90 degrees turns +Z to +X, so 5 behind and 2 above the origin is (-5, 2, 0), the
      // place most tests expect.
      player->set_local_rotation(rotation_from_euler({0, 90, 0}));
      camera = &scene.create_object("Camera").add_component<FollowCamera>();
      camera->distance = 5.0f;
      camera->height = 2.0f;
      camera->smoothing = smoothing;
      camera->object().set_local_position({0, 10, 30});
    });
  }

  // How far the camera's +Z is from pointing at the player.
  float look_error() const {
    // One minus the cosine of the angle: 0 when dead on, 2 when facing away. It can't see roll.
    const glm::vec3 to_player = glm::normalize(player->position() - camera->object().position());
    return 1.0f - glm::dot(camera->object().forward(), to_player);
  }

  SceneObject* player = nullptr;
  FollowCamera* camera = nullptr;
};

TEST_F(FollowCameraTest, RigidlyTrailsThePlayerAndLooksAtIt) {
  load_chase(0.0f);
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(-5, 2, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(look_error(), 0.0f, 1e-5f);

  player->set_local_position({10, 0, 0});
  // The identity rotation faces +Z, so behind is now -Z: (10, 0, 0) becomes (10, 2, -5).
  player->set_local_rotation(glm::quat(1, 0, 0, 0));
  frame();
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(10, 2, -5)), 0.0f, 1e-4f);
  EXPECT_NEAR(look_error(), 0.0f, 1e-5f);
  // Looking down from 2 above and 5 behind tilts up to about 0.93, so 0.9 leaves room for that
  // tilt but not for a roll.
  EXPECT_GT(camera->object().up().y, 0.9f);
}

TEST_F(FollowCameraTest, SmoothingClosesTheGapOverTime) {
  load_chase(0.5f);
  const glm::vec3 wanted(-5, 2, 0);
  // The gap is about 31.45, and the first frame closes some 3.3% of it, leaving about 30.42.
  const float first_gap = glm::distance(glm::vec3(0, 10, 30), wanted);
  // One frame closes 1 - e^(-dt / smoothing) of the gap.
  const float share = 1.0f - std::exp(-static_cast<float>(kFrame) / 0.5f);
  EXPECT_NEAR(glm::distance(camera->object().position(), wanted), first_gap * (1.0f - share),
              1e-3f);
  // Only the position lags; the look is already exact.
  EXPECT_NEAR(look_error(), 0.0f, 1e-5f);

  // Six seconds are twelve smoothing times, and e^-12 of the gap is about 0.0002, within the
  // tolerance.
  run(6.0);
  EXPECT_NEAR(glm::distance(camera->object().position(), wanted), 0.0f, 1e-3f);
}

// A smoothing or a frame time changed during the chase closes the gap at the new pace from the
// next frame on.
TEST_F(FollowCameraTest, ChangedSmoothingOrFrameTimeTakesEffectInTheNextFrame) {
  struct Case {
    float smoothing;
    float time_scale;
  };
  load_chase(0.5f);
  const glm::vec3 wanted(-5, 2, 0);
  // Changes the smoothing, then the time scale, then both, so a share kept from an earlier frame
  // would show. The last gives 3 / 60 / 0.125 = 0.4, closing about 33%.
  for (const Case& c : {Case{2.0f, 1.0f}, Case{2.0f, 0.25f}, Case{0.125f, 3.0f}}) {
    SCOPED_TRACE(testing::Message()
                 << "smoothing " << c.smoothing << ", time scale " << c.time_scale);
    const float gap = glm::distance(camera->object().position(), wanted);
    camera->smoothing = c.smoothing;
    rt.set_time_scale(c.time_scale);
    frame();
    const float share = 1.0f - std::exp(-static_cast<float>(kFrame) * c.time_scale / c.smoothing);
    EXPECT_NEAR(glm::distance(camera->object().position(), wanted), gap * (1.0f - share), 1e-3f);
  }
}

TEST_F(FollowCameraTest, StaysPutWithNoActivePlayer) {
  load_chase(0.0f);
  const glm::vec3 position = camera->object().position();
  const glm::quat rotation = camera->object().rotation();
  player->set_active(false);
  frame();
  EXPECT_EQ(camera->object().position(), position);
  EXPECT_EQ(camera->object().rotation(), rotation);

  // Untagged before it is active again, the object is in the scene but is no player. Moving it far
  // off would show if it were still followed.
  player->set_tag("Untagged");
  player->set_active(true);
  player->set_local_position({50, 0, 0});
  frame();
  EXPECT_EQ(camera->object().position(), position);
}

// Whoever is the player now is trailed: another runner tagged "Player" once the first has gone,
// then one among the survivors when the scene has none.
TEST_F(FollowCameraTest, TrailsWhoeverIsThePlayerNow) {
  load_chase(0.0f);
  SceneObject& second = rt.scenes().current()->create_object("Second");
  second.set_local_position({20, 0, 0});
  frame();
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(-5, 2, 0)), 0.0f, 1e-4f);

  player->set_active(false);
  second.set_tag("Player");
  frame();
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(20, 2, -5)), 0.0f, 1e-4f);

  // Now the first player is inactive and the second destroyed, so the camera must hold its last
  // place.
  second.destroy();
  frame();
  frame();
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(20, 2, -5)), 0.0f, 1e-4f);

  SceneObject& survivor = rt.scenes().survivors().create_object("Survivor");
  survivor.set_tag("Player");
  survivor.set_local_position({0, 0, 40});
  frame();
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(0, 2, 35)), 0.0f, 1e-4f);
}

TEST_F(FollowCameraTest, NegativeSmoothingIsLoggedAndFollowsRigidly) {
  load_chase(-1.0f);
  // Put into the smoothing formula, -1 would give a negative share and push the camera away, hence
  // the rigid follow.
  EXPECT_TRUE(rt.log().contains(
      "FollowCamera on \"/Camera\": smoothing -1 is below 0; it follows rigidly"));
  EXPECT_NEAR(glm::distance(camera->object().position(), glm::vec3(-5, 2, 0)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace trackpaws
