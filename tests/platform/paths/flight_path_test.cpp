// Tests of flight paths flown while a clip plays.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/media/media.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

// A ten-second flight along x, looking from one side of a lane to the other.
class FlightPathTest : public ::testing::Test, public TrackFixture {
 protected:
  FlightPathTest() { install_media(rt); }

  void fly(bool play_on_load) {
    load([this, play_on_load](Scene& scene) {
      camera = &scene.create_object("Camera");
      ClipPlayer& clips = camera->add_component<ClipPlayer>();
      clips.set_clips({{"Flight", 10.0f, 1.0f, WrapMode::Once}});
      clips.defaultClip = "Flight";
      clips.playAutomatically = play_on_load;
      FlightPath& flight = camera->add_component<FlightPath>();
      flight.clip = "Flight";
      flight.positions = {{0, 5, 0}, {20, 5, 0}};
      flight.targets = {{0, 0, 10}, {20, 0, 10}};
    });
  }

  SceneObject* camera = nullptr;
};

TEST_F(FlightPathTest, FliesAtAnEvenPaceLookingAtTheTargetsWhileItsClipPlays) {
  fly(true);
  run(5.0);
  EXPECT_NEAR(camera->position().x, 10.0f, 0.2f);
  EXPECT_NEAR(camera->position().y, 5.0f, 1e-3f);
  const glm::vec3 towards =
      glm::normalize(glm::vec3(camera->position().x, 0, 10) - camera->position());
  EXPECT_GT(glm::dot(camera->forward(), towards), 0.999f);
  // The clip ends at 10 s and the camera stays at the last position.
  run(6.0);
  EXPECT_NEAR(camera->position().x, 20.0f, 0.2f);
  run(1.0);
  EXPECT_NEAR(camera->position().x, 20.0f, 0.2f);
}

TEST_F(FlightPathTest, StaysWhereItIsWithoutItsClip) {
  fly(false);
  camera->set_local_position({3, 4, 5});
  run(2.0);
  EXPECT_EQ(camera->position(), glm::vec3(3, 4, 5));
}

// The flight waits for a clip player: one added to the object while the scene runs takes it off.
TEST_F(FlightPathTest, FliesOnceAClipPlayerIsAddedToTheObject) {
  load([this](Scene& scene) {
    camera = &scene.create_object("Camera");
    FlightPath& flight = camera->add_component<FlightPath>();
    flight.clip = "Flight";
    flight.positions = {{0, 5, 0}, {20, 5, 0}};
  });
  run(1.0);
  EXPECT_EQ(camera->position(), glm::vec3(0, 0, 0));

  ClipPlayer& clips = camera->add_component<ClipPlayer>();
  clips.set_clips({{"Flight", 10.0f, 1.0f, WrapMode::Once}});
  clips.play("Flight");
  run(5.0);
  EXPECT_NEAR(camera->position().x, 10.0f, 0.2f);
}

}  // namespace
}  // namespace trackpaws
