// Tests of whole races on a small track, decided by the counters.
#include <cmath>
#include <string>
#include <vector>

#include "platform/paths/path_mover.h"
#include "race/check_trigger.h"
#include "race/race_fixture.h"

namespace trackpaws::race_test {
namespace {

// Whole races on a round track of about 50 units: a checkpoint at 330 degrees, the finish line at
// 345, two laps to run. Runners really move and really cross the trigger volumes.
class RaceDecisionTest : public RaceFixture {
 protected:
  struct Race {
    std::string mode;
    int level;  // "Level Number" or "Level", as the mode reads it
    float player_speed;
    std::vector<float> opponent_speeds;  // the others stand in the box
  };

  void run(const Race& race) {
    prefs().set_int(race.mode == "Tournament" ? "Level" : "Level Number", race.level);
    load_file("/race/fixtures/mini_track.json", race.mode);
    for (std::size_t i = 0; i < race.opponent_speeds.size(); ++i)
      mover("/Opponent" + std::to_string(i + 1)).speed = race.opponent_speeds[i];
    // Skip the intro at 8 s: the race starts 3.5 s later.
    run_until(rt.time() + 8.0);
    gm->SkipAnimation();
    while (!gm->gameStart)
      frames(1);
    PathMover& player = mover("/Player");
    player.speed = race.player_speed;
    player.start();
  }
  PathMover& mover(const std::string& path) { return *at(path).get_component<PathMover>(); }
  FinishTrigger& finish() { return *at("/Finish").get_component<FinishTrigger>(); }
  bool won() const { return gm->isMissionCompleted && !gm->gameOver; }
  bool lost() const { return gm->gameOver && !gm->isMissionCompleted; }
  // Real seconds: a race stopped at time scale 0 still runs its frames.
  void run_for(double seconds) { frames(static_cast<int>(std::lround(seconds / dt))); }
};

TEST_F(RaceDecisionTest, QuickRaceIsWonOnReachingTheTargetPassesWhateverThePosition) {
  // Two opponents ahead, but fewer than five: the player's second checkpoint pass wins.
  run({"QuickRace", 1, 8.0f, {12.0f, 12.0f}});
  run_for(15.0);
  EXPECT_TRUE(won());
  EXPECT_EQ(gm->totalLaps, 2);
  EXPECT_EQ(gm->PositionCounter, 2);
  EXPECT_TRUE(active("/Results"));
}

TEST_F(RaceDecisionTest, FifthOpponentAcrossTheLineLosesAQuickRace) {
  run({"QuickRace", 1, 4.0f, {10.0f, 10.0f, 10.0f, 10.0f, 10.0f}});
  run_for(15.0);
  EXPECT_TRUE(lost());
  EXPECT_FALSE(gm->timeOver);
  EXPECT_EQ(finish().Counter, 5);
  EXPECT_TRUE(active("/TimeOverPanel"));
}

TEST_F(RaceDecisionTest, OpponentFirstAcrossTheLineLosesAOneToOne) {
  run({"One-To-One", 0, 5.0f, {10.0f}});
  run_for(12.0);
  EXPECT_TRUE(lost());
  EXPECT_EQ(gm->PositionCounter, 1);
}

TEST_F(RaceDecisionTest, TournamentIsWonOnTheTargetPassesWithinTheWinningPlaces) {
  // Level 3: up to three runners may be in before the player.
  run({"Tournament", 3, 10.0f, {12.0f, 12.0f}});
  run_for(12.0);
  EXPECT_TRUE(won());
  EXPECT_EQ(gm->PositionCounter, 2);
  EXPECT_FALSE(finish().playerReached);  // won at the checkpoint, before the line
}

TEST_F(RaceDecisionTest, FirstAcrossTheOpenLineWins) {
  // At the checkpoint nobody has finished, so the completion test waits; the line decides.
  run({"Tournament", 3, 12.0f, {4.0f}});
  run_for(10.0);
  EXPECT_TRUE(won());
  EXPECT_TRUE(finish().playerReached);
  EXPECT_EQ(finish().Counter, 1);
}

TEST_F(RaceDecisionTest, CrossingTheOpenLineBehindALeaderLoses) {
  // The leader opens the line and crosses; the lapped player then crosses on its first lap.
  run({"QuickRace", 1, 4.5f, {12.0f}});
  run_for(11.5);
  EXPECT_TRUE(lost());
  EXPECT_EQ(gm->totalLaps, 1);
  EXPECT_EQ(gm->PositionCounter, 2);
  EXPECT_TRUE(finish().playerReached);
}

TEST_F(RaceDecisionTest, LappingTheFieldStillWinsAtTheLine) {
  // The lone rival of the last stage, a lap down, is well away from the line when the player
  // opens it on its last pass and crosses first.
  run({"Tournament", 5, 12.0f, {3.0f}});
  run_for(12.0);
  EXPECT_TRUE(won());
  EXPECT_TRUE(finish().playerReached);
  EXPECT_EQ(finish().Counter, 1);
}

TEST_F(RaceDecisionTest, TooManyFinishersBeforeThePlayerEndATournamentAtTimeScaleZero) {
  // Level 1: five may finish first, the sixth ends it.
  run({"Tournament", 1, 3.0f, {12.0f, 12.0f, 12.0f, 12.0f, 12.0f, 12.0f}});
  run_for(10.0);
  EXPECT_TRUE(lost());
  EXPECT_EQ(gm->PositionCounter, 6);
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.0f);
}

TEST_F(RaceDecisionTest, RunningOutOfTimeLoses) {
  run({"QuickRace", 1, 1.0f, {}});
  gm->gameTime = 5.0f;
  run_for(6.0);
  EXPECT_TRUE(lost());
  EXPECT_TRUE(gm->timeOver);
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.0f);
}

TEST_F(RaceDecisionTest, FinishLineOpensForTheLeaderAndClosesForGoodAfterThePlayer) {
  run({"QuickRace", 1, 4.5f, {12.0f}});
  // The leader passes the line's place on its first lap while it is still closed.
  run_for(4.5);
  EXPECT_FALSE(active("/Finish"));
  EXPECT_EQ(finish().Counter, 0);
  run_for(4.0);
  EXPECT_TRUE(active("/Finish"));
  EXPECT_EQ(finish().Counter, 1);
  run_for(3.0);
  ASSERT_TRUE(finish().playerReached);
  // Released again, the leader crosses once more: the line counts nobody after the player.
  gm->EnableAllMovements();
  run_for(6.0);
  EXPECT_EQ(finish().Counter, 2);
}

}  // namespace
}  // namespace trackpaws::race_test
