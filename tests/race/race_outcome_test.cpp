// Tests of the race's outcome: the won and lost routines, scores and rewards.
#include <climits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/paths/path.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/sprite_image.h"
#include "platform/ui/widgets.h"
#include "race/race_fixture.h"

namespace trackpaws::race_test {
namespace {

using ::testing::ElementsAre;

// Checks what the race controller does when a race is won or lost: panels, flags, time scale, ad
// calls, stored cash and levels, and the score count-up. Tests that depend on preferences store
// them before calling `race`, which loads the scene and then sets the running flag and the clock
// directly instead of playing the intro. They report an outcome and step frames of 0.05 s, reading
// results from scene objects, preferences and the ad call log. Preferences outlive a scene load,
// so the tests that loop over cases store their values again for each one.
class RaceOutcomeTest : public RaceFixture {
 protected:
  // A race of `mode` set up and running, `used` seconds into a limit of `limit`.
  void race(const std::string& mode, float limit = 90.0f, float used = 0.0f) {
    // Loading comes first because it points `gm` at the new scene's controller; values set earlier
    // would go to the previous one.
    load(mode);
    gm->gameStart = true;
    gm->totaltime = limit;
    // `gameTime` is the time left, not the time run: a limit of 90 with 60 used leaves 30.
    gm->gameTime = limit - used;
  }
  std::string text(const std::string& path) { return at(path).get_component<UiText>()->text; }
  // The texts each label shows frame after frame until the count-up has ended.
  std::vector<std::vector<std::string>> count_up() {
    const std::vector<std::string> labels = {"/Canvas/MissionCompletePanel/LevelScore",
                                             "/Canvas/MissionCompletePanel/TimeScore",
                                             "/Canvas/MissionCompletePanel/TotalScore"};
    std::vector<std::vector<std::string>> shown(labels.size());
    // The text is read before each frame, so the value shown at the start is recorded too. The
    // bound leaves ample room for the longest count-up expected here, 2203 frames.
    for (int frame = 0; frame < 5000; ++frame) {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string now = text(labels[i]);
        // A label that stands still adds one entry only, however many frames it waits, while a
        // skipped or backward value still shows in the list.
        if (!now.empty() && (shown[i].empty() || shown[i].back() != now)) shown[i].push_back(now);
      }
      frames(1);
    }
    return shown;
  }
};

// The expected texts of one label with both ends included: `zero_to(3)` gives 0, 1, 2 and 3.
std::vector<std::string> zero_to(int last) {
  std::vector<std::string> values;
  for (int v = 0; v <= last; ++v)
    values.push_back(std::to_string(v));
  return values;
}

// With 30 of 90 seconds left the time score is 600; the level score of 500 brings the reward to
// 1100, and the stored 1000 becomes 2100. The cash is already stored when `LevelCompleted`
// returns, before the first frame of the count-up.
TEST_F(RaceOutcomeTest, WonQuickRaceCountsUpOneValuePerFrameAndPaysTheTimeScore) {
  prefs().set_int("Level Number", 3);
  prefs().set_int("Cash", 1000);
  race("QuickRace", 90.0f, 60.0f);
  gm->LevelCompleted();
  EXPECT_EQ(gm->TimeScore, 600);
  EXPECT_EQ(gm->Cash, 1100);
  EXPECT_EQ(prefs().get_int("Cash", 0), 2100);
  EXPECT_TRUE(active("/Canvas/MissionCompletePanel"));
  // Each frame shows the next value: 501 + 601 + 1101 frames in all.
  const std::size_t start = rt.frame_count();
  const auto shown = count_up();
  EXPECT_EQ(shown[0], zero_to(500));
  EXPECT_EQ(shown[1], zero_to(600));
  EXPECT_EQ(shown[2], zero_to(1100));
  (void)start;
  gm->Next();
  EXPECT_EQ(prefs().get_int("Level Number", 0), 4);
}

// Ten frames at time scale 0.4 are 0.5 s of real time and 0.2 s of scaled time, yet the label
// reads 10: the count goes by frames, not by a clock.
TEST_F(RaceOutcomeTest, CountUpAdvancesOneValuePerFrameWhateverTheTimeScore) {
  race("QuickRace", 90.0f, 60.0f);
  gm->LevelCompleted();
  EXPECT_EQ(text("/Canvas/MissionCompletePanel/LevelScore"), "0");
  frames(10);
  EXPECT_EQ(text("/Canvas/MissionCompletePanel/LevelScore"), "10");
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.4f);
}

TEST_F(RaceOutcomeTest, LastLevelsEndWithTheirOwnPanelAndPayNothing) {
  struct Case {
    // `key` is the preference that holds the level, which differs by mode; `open` is the stored
    // "Level Completed" value.
    std::string mode, key;
    int level, open;
    std::string panel;
    int level_after, open_after;
  };
  // The quick race leaves both stored values alone, while the tournament goes back to level 1 with
  // 2 open.
  const std::vector<Case> cases = {
      {"QuickRace", "Level Number", 6, 2, "/Canvas/RaceCompleted", 6, 2},
      {"Tournament", "Level", 5, 6, "/Canvas/TournamentWin", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    prefs().set_int(c.key, c.level);
    prefs().set_int("Level Completed", c.open);
    prefs().set_int("Cash", 1000);
    race(c.mode);
    gm->LevelCompleted();
    EXPECT_TRUE(active(c.panel));
    EXPECT_TRUE(active("/Confetti"));
    EXPECT_FALSE(active("/Canvas/MissionCompletePanel"));
    // A few frames pass before the cash is read, so that a payment made by a routine after the
    // call would show as well.
    frames(3);
    EXPECT_EQ(prefs().get_int("Cash", 0), 1000);
    EXPECT_EQ(prefs().get_int(c.key, 0), c.level_after);
    EXPECT_EQ(prefs().get_int("Level Completed", 0), c.open_after);
  }
}

TEST_F(RaceOutcomeTest, WinningTheHighestOpenTournamentLevelOpensTheNext) {
  struct Case {
    int level, open, open_after;
  };
  // The stored value rises only when it is one above the level won: level 2 with 3 open gives 4,
  // while level 2 with 5 open is a replay and stays at 5. Level 1 with 1 open does not match
  // either and stays at 1.
  for (const Case& c : std::vector<Case>{{2, 3, 4}, {2, 5, 5}, {4, 5, 6}, {1, 1, 1}}) {
    prefs().set_int("Level", c.level);
    prefs().set_int("Level Completed", c.open);
    race("Tournament");
    gm->LevelCompleted();
    EXPECT_EQ(prefs().get_int("Level Completed", 0), c.open_after)
        << "level " << c.level << " with " << c.open << " open";
  }
}

TEST_F(RaceOutcomeTest, WonRaceHoldsTheRunnersAndShowsTheInterstitialOneRealSecondLater) {
  race("QuickRace");
  frames(10);
  const float z = at("/Runner").position().z;
  // The runner must have moved by now, or the check that it stays at `z` would prove nothing.
  ASSERT_GT(z, 0.0f);
  const std::size_t before = ad_calls().size();
  gm->LevelCompleted();
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.4f);
  EXPECT_TRUE(active("/Confetti"));
  EXPECT_TRUE(gm->isMissionCompleted && gm->levelCompleted);
  EXPECT_FALSE(active("/Canvas/GameUI"));
  EXPECT_EQ(ad_calls_after(before), std::vector<std::string>{"ShowMediumBanner"});
  // The wait runs on real time: 20 frames of 0.05 s make the second. On time scaled by 0.4 it
  // would take 50 frames.
  frames(19);  // 0.95 s of real time
  EXPECT_EQ(ad_calls().size(), before + 1);
  frames(1);
  EXPECT_EQ(ad_calls().back(), "ShowInterstitial");
  EXPECT_FLOAT_EQ(at("/Runner").position().z, z);
}

TEST_F(RaceOutcomeTest, LostRaceShowsItsPanelAtOnceAndItsAdsAfterOneAndAHalfSeconds) {
  race("One-To-One");
  frames(10);
  const float z = at("/Runner").position().z;
  const std::size_t before = ad_calls().size();
  gm->LevelFailed();
  EXPECT_TRUE(active("/Canvas/TimeOverPanel"));
  EXPECT_FALSE(active("/Canvas/GameUI"));
  EXPECT_TRUE(gm->gameOver);
  // The wait of 1.5 s is 30 frames, so nothing may happen in the first 29; the slow motion starts
  // together with the ads, not with the panel.
  frames(29);
  EXPECT_EQ(ad_calls().size(), before);
  EXPECT_FLOAT_EQ(rt.time_scale(), 1.0f);
  frames(1);
  EXPECT_EQ(ad_calls_after(before),
            (std::vector<std::string>{"ShowMediumBanner", "ShowInterstitial"}));
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.4f);
  EXPECT_FLOAT_EQ(at("/Runner").position().z, z);
}

TEST_F(RaceOutcomeTest, TheFirstOutcomeStandsAndLaterOnesAreDropped) {
  race("QuickRace");
  gm->LevelCompleted();
  gm->LevelFailed();
  EXPECT_FALSE(gm->gameOver);
  EXPECT_FALSE(active("/Canvas/TimeOverPanel"));

  race("QuickRace");
  gm->LevelFailed();
  gm->LevelCompleted();
  // Completing the laps is the other way to win, so it is tried after the loss as well.
  gm->LapCount(gm->TargetLaps);
  frames(2);
  EXPECT_FALSE(gm->isMissionCompleted);
  EXPECT_FALSE(active("/Canvas/MissionCompletePanel"));
}

TEST_F(RaceOutcomeTest, CompletionTestWantsAPlaceOutsideQuickRaces) {
  prefs().set_int("Level", 3);  // minPosition 3
  race("Tournament");
  // The laps alone do not win a tournament race; the place reported below completes the condition,
  // and the next frame picks it up.
  gm->LapCount(gm->TargetLaps);
  frames(2);
  EXPECT_FALSE(gm->isMissionCompleted);  // nobody has finished yet
  gm->playerPosition(2);
  frames(1);
  EXPECT_TRUE(gm->isMissionCompleted);

  prefs().set_int("Level Number", 1);
  race("QuickRace");
  gm->LapCount(gm->TargetLaps);
  frames(1);
  EXPECT_TRUE(gm->isMissionCompleted);
}

TEST_F(RaceOutcomeTest, TournamentPositionFailureStopsTheRaceWithTimeScaleZero) {
  prefs().set_int("Level", 1);  // minPosition 5
  race("Tournament");
  // The limit is inclusive: fifth place still passes with a `minPosition` of 5, and sixth fails.
  gm->playerPosition(5);
  EXPECT_FALSE(gm->gameOver);
  gm->playerPosition(6);
  // No frame runs between the report and these checks, so this failure stops time and calls the
  // ads at once, unlike the delayed `LevelFailed`.
  EXPECT_TRUE(gm->gameOver);
  EXPECT_TRUE(active("/Canvas/TimeOverPanel"));
  EXPECT_FALSE(active("/Canvas/GameUI"));
  EXPECT_FLOAT_EQ(rt.time_scale(), 0.0f);
  EXPECT_THAT(ad_calls_after(ad_calls().size() - 2),
              ElementsAre("ShowMediumBanner", "ShowInterstitial"));
}

TEST_F(RaceOutcomeTest, PositionBeyondTheSpritesKeepsTheLastSprite) {
  race("QuickRace");
  const UiImage& badge = *at("/Canvas/GameUI/Position").get_component<UiImage>();
  gm->playerPosition(2);
  // Positions count from 1 and sprites from 0, so second place shows sprite 1.
  EXPECT_EQ(badge.sprite, gm->PlayerPosition[1]);
  gm->playerPosition(7);
  EXPECT_EQ(gm->PositionCounter, 7);
  EXPECT_EQ(badge.sprite, gm->PlayerPosition.back());
}

TEST_F(RaceOutcomeTest, RaceHoldWorksOnTheMoversCollectedAtSetUpOnly) {
  race("QuickRace");
  ASSERT_EQ(gm->activeSplines.size(), 1u);  // the runner on the track
  // A vehicle that joins after set-up starts by itself and is none of the race's business.
  SceneObject& van = rt.scenes().current()->create_object("Van");
  PathMover& van_mover = van.add_component<PathMover>();
  van_mover.path = at("/Track").get_component<Path>();
  van_mover.speed = 2.0f;
  van_mover.startOnAwake = true;
  // The van needs frames of its own to get going before the hold is tried.
  frames(2);
  gm->DisableAllMovements();
  const float runner_z = at("/Runner").position().z, van_z = van.position().z;
  frames(5);
  EXPECT_FLOAT_EQ(at("/Runner").position().z, runner_z);
  EXPECT_GT(van.position().z, van_z);
  gm->EnableAllMovements();
  frames(1);
  EXPECT_GT(at("/Runner").position().z, runner_z);
}

TEST_F(RaceOutcomeTest, CashSaturatesInsteadOfOverflowing) {
  // The reward of 1100 is more than the 100 left below the largest int, so the stored cash stops
  // at `INT_MAX`.
  prefs().set_int("Cash", INT_MAX - 100);
  race("QuickRace", 90.0f, 60.0f);
  gm->LevelCompleted();
  EXPECT_EQ(prefs().get_int("Cash", 0), INT_MAX);
}

TEST_F(RaceOutcomeTest, CalculateScoreAddsAndShowsTheScore) {
  race("QuickRace");
  gm->CalculateScore(10);
  gm->CalculateScore(10);
  EXPECT_EQ(text("/Canvas/GameUI/Score"), "20");
}

}  // namespace
}  // namespace trackpaws::race_test
