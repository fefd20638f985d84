// The living track's looks as scene data: where the crowd sits and how hard it cheers, where the
// runners' dust is, and the values that can't be drawn.

#include "platform/looks/track_life.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/media/media.h"
#include "platform/paths/paths.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

// A runtime for each test, with paths and media beside the looks since runners need a path and a
// mover. The one species, Hound, gives only its name and leaves all its values to the defaults.
class TrackLifeTest : public ::testing::Test {
 protected:
  TrackLifeTest() {
    install_paths(rt);
    install_media(rt);
    install_looks(rt);
  }
  void load(const std::string& objects) {
    folder.load(rt, R"({"scene": "Track", "resources": [
      {"kind": "species", "name": "Hound"}], "objects": [)" +
                        objects + "]}");
    // Stops with the last log line as the message, which tells why the scene didn't load. A fatal
    // assertion like this one can only stand in a function that returns void.
    ASSERT_NE(rt.scenes().current(), nullptr) << rt.log().lines().back();
  }
  SceneObject& at(const std::string& path) { return *rt.scenes().current()->object_at(path); }
  // The whole line must match, not a part of it, so the expected texts include the value used
  // instead.
  bool logged(const std::string& line) {
    for (const std::string& written : rt.log().lines()) {
      if (written == line) return true;
    }
    return false;
  }

  Runtime rt;
  SceneTextFolder folder;
};

TEST_F(TrackLifeTest, SpectatorsSitRowByRowAndCheerAsThePlayerNearsTheFocus) {
  load(R"({"name": "Finish", "position": [10, 0, 0]},
    {"name": "Runner", "tag": "Player", "position": [40, 0, 0]},
    {"name": "Stand", "components": [{"type": "Crowd", "fields": {"rows": 2, "seats": 3,
      "first": [1, 2, 3], "seatStep": [2, 0, 0], "rowStep": [0, 1, -1], "rowShift": 0.5,
      "cheerFocus": "@/Finish", "cheerReach": 10, "calm": 0.2}}]})");
  const Crowd& crowd = *at("/Stand").get_component<Crowd>();
  const std::vector<glm::vec3> seats = crowd.seat_places();
  // Seats run along the row first, then row by row. The last is first + 2 seat steps + 1 row step
  // + the shift: x 1 + 4 + 0 + 0.5 = 5.5, y 2 + 1 = 3, z 3 - 1 = 2. The shift is a distance, not a
  // share of the seat step, which would have given 6.
  const std::vector<glm::vec3> expected{{1, 2, 3},   {3, 2, 3},   {5, 2, 3},
                                        {1.5, 3, 2}, {3.5, 3, 2}, {5.5, 3, 2}};
  // The sizes have to agree before the loop, which indexes both lists.
  ASSERT_EQ(seats.size(), expected.size());
  for (std::size_t i = 0; i < seats.size(); ++i) {
    EXPECT_FLOAT_EQ(seats[i].x, expected[i].x) << "seat " << i;
    EXPECT_FLOAT_EQ(seats[i].y, expected[i].y) << "seat " << i;
    EXPECT_FLOAT_EQ(seats[i].z, expected[i].z) << "seat " << i;
  }
  struct Case {
    float player_x;
    float cheer;
  };
  EXPECT_FLOAT_EQ(crowd.cheer(nullptr), 0.2f) << "with no player's runner, the crowd is calm";
  // Cheer rises from calm at the reach to 1 at the focus, which is at x 10. The player at 15 is 5
  // away, half the reach: 0.2 + 0.8 * 0.5 = 0.6. At 20 it is just at the reach, and at 40 beyond
  // it, where cheer stays at calm. No frame is needed between the moves.
  for (const Case& c : {Case{40, 0.2f}, Case{20, 0.2f}, Case{15, 0.6f}, Case{10, 1.0f}}) {
    at("/Runner").set_position({c.player_x, 0, 0});
    EXPECT_NEAR(crowd.cheer(&at("/Runner")), c.cheer, 1e-5f) << "the player at x " << c.player_x;
  }
}

TEST_F(TrackLifeTest, DustLiesBehindARunnerAtSpeedAndFades) {
  load(
      R"({"name": "Lane", "components": [{"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 300]]}}]},
    {"name": "Dust", "components": [{"type": "RunnerDust", "fields": {"fromSpeed": 3, "puffs": 8,
      "life": 0.5, "size": 0.4}}]},
    {"name": "Hound", "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Hound"}},
      {"type": "PathMover", "fields": {"path": "@/Lane:Path", "speed": 6}}]})");
  const RunnerDust& dust = *at("/Dust").get_component<RunnerDust>();
  auto& mover = *at("/Hound").get_component<PathMover>();
  const std::vector<AnimalModel*> runners{at("/Hound").get_component<AnimalModel>()};
  EXPECT_TRUE(dust.puffs_at(rt.time(), runners).empty())
      << "a runner that has not set off raised dust";
  mover.start();
  // Half a second, as long as a puff's life, so that the runner has raised dust for a whole life
  // and all 8 puffs are there. At a speed of 6 it covers about 3 of the lane's 300 and is far from
  // the end.
  for (int i = 0; i < 30; ++i)
    rt.frame(1.0 / 60);
  // Taken at the same runtime time as the puffs, so the distances below are between things of one
  // moment.
  const glm::vec3 runner = at("/Hound").position();
  const auto puffs = dust.puffs_at(rt.time(), runners);
  ASSERT_EQ(puffs.size(), 8u);
  for (const RunnerDust::Puff& puff : puffs) {
    // It runs along +z: each puff behind it, at most a life's run back, above the ground.
    EXPECT_LT(puff.position.z, runner.z - 0.25f);
    // The farthest a puff may lie is 0.3 behind the runner plus the ground covered in a life, 0.5
    // * 6 = 3, and 0.01 for rounding.
    EXPECT_GT(puff.position.z, runner.z - 0.3f - 0.5f * 6.0f - 0.01f);
    EXPECT_GT(puff.position.y, 0.0f);
    EXPECT_GT(puff.alpha, 0.0f);
    EXPECT_LE(puff.alpha, 0.55f);
    EXPECT_LE(puff.size, 0.4f);
  }
  mover.change_speed(2.0f);
  EXPECT_TRUE(dust.puffs_at(rt.time(), runners).empty()) << "a runner below fromSpeed raised dust";
  // Back above fromSpeed first, so that the pause alone can be the reason for there being no dust.
  mover.change_speed(6.0f);
  mover.pause();
  EXPECT_TRUE(dust.puffs_at(rt.time(), runners).empty()) << "a held runner raised dust";
}

// One object carries all four components, and each bad value has to be logged under its own
// component. A seat step of 0 is refused because it would put all the seats of a row in one place.
TEST_F(TrackLifeTest, ValuesThatCantBeDrawnAreLoggedAndReplaced) {
  load(R"({"name": "Odd", "components": [
      {"type": "TrackMarkings", "fields": {"lineWidth": 0, "finishDepth": -1}},
      {"type": "Crowd", "fields": {"rows": -2, "height": 0, "seatStep": [0, 0, 0], "colors": []}},
      {"type": "WavingFlags", "fields": {"size": [0, 1], "colors": []}},
      {"type": "RunnerDust", "fields": {"puffs": -1, "life": 0}}]})");
  for (const char* line : {
           R"(TrackMarkings on "/Odd": lineWidth 0 is not a number above 0; using 0.08)",
           R"(TrackMarkings on "/Odd": finishDepth -1 is not a number above 0; using 0.9)",
           R"(Crowd on "/Odd": rows -2 is below 0; using 0)",
           R"(Crowd on "/Odd": height 0 is not a number above 0; using 0.9)",
           R"(Crowd on "/Odd": seatStep is 0; using 1.2 along x)",
           R"(Crowd on "/Odd": no colors; using white)",
           R"(WavingFlags on "/Odd": size x 0 is not a number above 0; using 1.2)",
           R"(WavingFlags on "/Odd": no colors; using white)",
           R"(RunnerDust on "/Odd": puffs -1 is below 0; using 0)",
           R"(RunnerDust on "/Odd": life 0 is not a number above 0; using 0.7)",
       }) {
    EXPECT_TRUE(logged(line)) << line;
  }
  // The 0 rows that replace -2 leave a crowd without seats, which is a valid crowd and gives an
  // empty list.
  EXPECT_EQ(at("/Odd").get_component<Crowd>()->seat_places().size(), 0u);
}

}  // namespace
}  // namespace trackpaws
