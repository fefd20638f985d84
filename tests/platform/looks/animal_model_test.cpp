// Tests of the animals' movement: the gait each species takes by speed, paws that stay put on
// the ground while they carry the animal, the jaw, and a winner's celebration.
#include "platform/looks/animal_model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/looks/animal_surface.h"
#include "platform/looks/game_species.h"
#include "platform/looks/looks.h"
#include "platform/media/clip_player.h"
#include "platform/media/media.h"
#include "platform/paths/path_mover.h"
#include "platform/paths/paths.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

TEST(AnimalGait, EachSpeciesPicksItsGaitBySpeed) {
  struct Case {
    const char* species;
    float speed;  // metres a second, at scale 1
    GaitKind gait;
  };
  // The same speed can mean different gaits: at 8 a husky gallops while a rabbit hops, as it does
  // at 0.5 too. The tabby and the siamese bound at 6.
  const Case cases[] = {
      {"Husky", 1.0f, GaitKind::Walk},      {"Husky", 2.5f, GaitKind::Trot},
      {"Husky", 8.0f, GaitKind::Gallop},    {"Greyhound", 19.0f, GaitKind::Gallop},
      {"Tiger", 1.0f, GaitKind::Walk},      {"Tiger", 2.5f, GaitKind::Trot},
      {"Cheetah", 10.0f, GaitKind::Gallop}, {"Tabby", 0.8f, GaitKind::Walk},
      {"Tabby", 6.0f, GaitKind::Bound},     {"Siamese", 6.0f, GaitKind::Bound},
      {"Rabbit", 0.5f, GaitKind::Hop},      {"Rabbit", 8.0f, GaitKind::Hop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species) + " at " + std::to_string(c.speed));
    EXPECT_EQ(gait_at(game_species(c.species), 1.0f, c.speed), c.gait);
  }
  // A bigger animal of the same kind is slower to change: a husky at twice its size still trots
  // where the small one gallops.
  EXPECT_EQ(gait_at(game_species("Husky"), 2.0f, 4.0f), GaitKind::Trot);
  // The same speed as the line above at scale 1, so the scale alone makes the difference.
  EXPECT_EQ(gait_at(game_species("Husky"), 1.0f, 4.0f), GaitKind::Gallop);
}

// A scene with the game's species and one runner on a long straight lane.
class AnimalModelTest : public ::testing::Test {
 protected:
  AnimalModelTest() {
    install_paths(rt);
    install_media(rt);
    install_looks(rt);
  }
  // Both extras are spliced into the scene's text as they stand. Extra fields must begin with a
  // comma, since they follow runClip, and extra objects must end with one, since the runner comes
  // after them.
  void load(const std::string& species, const std::string& extra_fields = "",
            const std::string& extra_objects = "") {
    std::ifstream file(std::string(TRACKPAWS_SCENES_DIR) + "/prefabs/species.json");
    // The last argument lets the species file hold comments, and the one before it makes malformed
    // text throw.
    const Json table = Json::parse(file, nullptr, true, true);
    folder.load(rt, R"({"scene": "Gaits", "resources": )" + table.at("resources").dump() +
                        R"(, "objects": [
      {"name": "Lane", "components": [
        {"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 800]]}}]},)" +
                        extra_objects + R"(
      {"name": "Runner", "components": [
        {"type": "AnimalModel", "fields": {"species": "species:)" +
                        species + R"(", "walkClip": "Walk", "runClip": "Run")" + extra_fields +
                        R"(}},
        {"type": "ClipPlayer", "fields": {"playAutomatically": false, "clips": [
          {"name": "Walk", "length": 0.9}, {"name": "Run", "length": 0.45},
          {"name": "Idle", "length": 2.5}]}},
        {"type": "PathMover", "fields": {"path": "@/Lane:Path", "speed": 1}}]}]})");
    animal = &object("/Runner").get_component<AnimalModel>()[0];
    clips = object("/Runner").get_component<ClipPlayer>();
    mover = object("/Runner").get_component<PathMover>();
  }
  // The object must exist, as the result of the lookup is dereferenced unchecked.
  SceneObject& object(const std::string& path) { return *rt.scenes().current()->object_at(path); }

  Runtime rt;
  SceneTextFolder folder;
  AnimalModel* animal = nullptr;
  ClipPlayer* clips = nullptr;
  PathMover* mover = nullptr;
};

// The lowest point of the front left paw's sole at rest, tied to the paw alone.
glm::vec3 front_left_sole(const AnimalSurface& skin) {
  // Starts far above any paw, so the first vertex that qualifies replaces it.
  glm::vec3 sole(0.0f, 1e9f, 0.0f);
  for (const SkinVertex& vertex : skin.vertices) {
    // Full weight on one bone means the vertex follows that bone's matrix alone, so the test can
    // work out where it is from a single matrix. The same bone index is used again when the paw is
    // followed.
    if (vertex.bones.x == kFirstLegBone + 2 && vertex.weight == 1.0f && vertex.position.y < sole.y)
      sole = vertex.position;
  }
  return sole;
}

TEST_F(AnimalModelTest, APlantedPawStaysPutWhileTheRunnerMoves) {
  struct Case {
    const char* species;
    float speed;
  };
  // A walk, a trot and a gallop; a cat's bound and a rabbit's hop; a sprint at the game's top
  // speed.
  const Case cases[] = {{"Husky", 1.0f}, {"Husky", 2.5f},  {"Husky", 8.0f},
                        {"Tabby", 6.0f}, {"Rabbit", 2.0f}, {"Greyhound", 19.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species) + " at " + std::to_string(c.speed));
    load(c.species);
    const AnimalSpecies& kind = *animal->species;
    // Taken once for each species from the rest shape; the frames below move this one point with
    // the pose.
    const glm::vec3 sole = front_left_sole(build_animal_surface(kind));
    clips->play("Run");
    mover->start();
    mover->change_speed(c.speed);
    // Counts the finished stances, while the list below gathers the paw's positions in the current
    // one.
    int stances = 0;
    std::vector<glm::vec3> stance;
    // The furthest a planted paw strays over the whole run. Its limit grows with speed: at 19 the
    // runner covers about 0.317 a frame and the paw may stray 0.042, at 1 it may stray just under
    // 0.012.
    float worst = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
      rt.frame(1.0 / 60);
      const AnimalPose pose = animal->pose();
      // The bone's matrix takes the sole from its rest position into the posed animal, and the
      // runner's matrix takes it on into the world, where a planted paw should stand still.
      const glm::vec3 at =
          glm::vec3(object("/Runner").world_matrix() *
                    (pose_bones(kind, pose)[kFirstLegBone + 2] * glm::vec4(sole, 1.0f)));
      // A foot height of exactly zero marks a planted paw. The first eleven frames, 0 to 10, are
      // left out of the measurement.
      if (pose.feet[AnimalPose::FrontLeft].y == 0.0f && frame > 10) {
        stance.push_back(at);
        continue;
      }
      // Reached when the paw is off the ground, which closes the stance before it. A stance of one
      // frame has nothing to compare and isn't counted, and one still going when the loop ends
      // isn't measured.
      if (stance.size() >= 2) {
        ++stances;
        // Each position is compared with the first of the stance and not with the one before, so a
        // slow drift adds up and shows.
        for (const glm::vec3& p : stance)
          worst = std::max(worst, glm::distance(p, stance.front()));
      }
      stance.clear();
    }
    // Without this check a paw that never stood would leave the worst distance at zero and pass.
    EXPECT_GE(stances, 2) << "the paw never stood through two frames";
    // Each frame the runner moves speed / 60; a planted paw moves a small part of that.
    EXPECT_LT(worst, 0.01f + 0.1f * c.speed / 60.0f);
  }
}

TEST_F(AnimalModelTest, AtSpeedItPantsAndStandingAboutItYawns) {
  load("Husky");
  clips->play("Run");
  mover->start();
  mover->change_speed(8.0f);
  // Keeps the smallest opening over the 60 frames, so a mouth that shuts in a single one of them,
  // the first included, fails the test.
  float least = 1.0f;
  for (int frame = 0; frame < 60; ++frame) {
    rt.frame(1.0 / 60);
    least = std::min(least, animal->pose().jaw);
  }
  EXPECT_GT(least, 0.1f) << "galloping, the mouth stays open";
  mover->pause();
  clips->play("Idle");
  // Both extremes come from the same 1800 frames: the mouth has to open wide at some point and be
  // all but shut at another, so one held half open fails.
  float widest = 0.0f, shut = 1.0f;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    rt.frame(1.0 / 60);
    widest = std::max(widest, animal->pose().jaw);
    shut = std::min(shut, animal->pose().jaw);
  }
  EXPECT_GT(widest, 0.4f) << "no yawn in half a minute";
  EXPECT_LT(shut, 0.01f) << "the mouth never closed";
}

TEST_F(AnimalModelTest, AWinnerCelebratesInItsSpeciesWay) {
  struct Case {
    const char* species;
    Celebration kind;
  };
  const Case cases[] = {{"Husky", Celebration::Jump},
                        {"Tiger", Celebration::Rear},
                        {"Tabby", Celebration::Spin},
                        {"Rabbit", Celebration::Jump}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.species);
    // The confetti starts inactive and the runner's celebrateWhile field points at it, so the test
    // decides when the win begins by switching it on.
    load(c.species, R"(, "celebrateWhile": "@/Confetti")",
         R"({"name": "Confetti", "active": false},)");
    EXPECT_EQ(animal->species->celebration, c.kind);
    clips->play("Run");
    mover->start();
    mover->change_speed(8.0f);
    // The highest, most reared and furthest turned it gets over two seconds.
    auto extremes = [&] {
      // Each field keeps its own maximum, so the values may come from different frames. The turn
      // is taken without its sign, so a spin either way counts; lift and pitch count upwards from
      // the pose's defaults.
      AnimalPose most;
      for (int frame = 0; frame < 120; ++frame) {
        rt.frame(1.0 / 60);
        const AnimalPose pose = animal->pose();
        most.body_lift = std::max(most.body_lift, pose.body_lift);
        most.body_pitch = std::max(most.body_pitch, pose.body_pitch);
        most.body_turn = std::max(most.body_turn, std::abs(pose.body_turn));
      }
      return most;
    };
    // The same animal measured before the win, to show that the large movement comes from the
    // celebration and not from the gallop.
    const AnimalPose racing = extremes();
    mover->pause();  // a won race holds the runners
    object("/Confetti").set_active(true);
    const AnimalPose won = extremes();
    // Jump heights are judged against the animal's own leg length, so a husky and a rabbit can
    // share one limit.
    const float reach = animal->species->legLength;
    switch (c.kind) {
      case Celebration::Jump:
        EXPECT_GT(won.body_lift, 0.3f * reach);
        EXPECT_LT(racing.body_lift, 0.1f * reach);
        break;
      case Celebration::Rear:
        EXPECT_GT(won.body_pitch, 0.5f);
        EXPECT_LT(racing.body_pitch, 0.2f);
        break;
      // Galloping may lift and pitch the body a little, so the other two cases leave some room,
      // but it must not turn it at all.
      case Celebration::Spin:
        EXPECT_GT(won.body_turn, 3.0f);
        EXPECT_EQ(racing.body_turn, 0.0f);
        break;
    }
    // Switching the confetti off has to end the celebration within one frame, with the turn back
    // at exactly zero.
    object("/Confetti").set_active(false);
    rt.frame(1.0 / 60);
    EXPECT_EQ(animal->pose().body_turn, 0.0f) << "the celebration outlived the win";
  }
}

}  // namespace
}  // namespace trackpaws
