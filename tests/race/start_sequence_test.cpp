// Tests of the start sequence: intro, skip, countdown, gates and camera views.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/widgets.h"
#include "race/race_fixture.h"

namespace trackpaws::race_test {
namespace {

// Steps the race's opening on a fixed frame time and checks what is shown and what moves at given
// seconds: the skip button, the countdown, the start, the box's gates and the cameras. Times are
// counted from `t0`, taken once the set-up frame has run, so `run_to(8.0)` means 8 s into the
// intro. `run_to` only goes forward, so the checks of a test must be in rising order of time. The
// camera button test works without the clock and presses the button directly.
class StartSequenceTest : public RaceFixture {
 protected:
  // A quick race, just set up.
  void set_up_race() {
    load("QuickRace");
    // The load has already run one frame, so the clock does not stand at zero here.
    t0 = rt.time();
  }
  void run_to(double t) { run_until(t0 + t); }
  std::string digits() { return at("/Canvas/Count/Digits").get_component<UiText>()->text; }
  float runner_z() { return at("/Runner").position().z; }
  // The size of the gate's turn in degrees, without its axis or direction; a gate that has not
  // turned gives 0.
  float back_gate_angle() {
    return glm::degrees(glm::angle(at("/DogBox/GrillBack").local_rotation()));
  }

  double t0 = 0.0;
};

TEST_F(StartSequenceTest, IntroCountsDownAndStartsTheRaceAt33AndAHalfSeconds) {
  set_up_race();
  struct Moment {
    double t;
    const char* digits;
    bool skip_shown, started, box_there;
  };
  // Most changes are pinned by two rows one frame apart: the skip button is absent at 7.95 s and
  // there at 8.0 s. The box goes 6 s after the start, at 39.5 s. The digits keep reading 1 after
  // the countdown because the text stays in the label when its object is switched off.
  const std::vector<Moment> timeline = {
      {0.0, "", false, false, true},   {7.95, "", false, false, true},
      {8.0, "", true, false, true},    {29.95, "", true, false, true},
      {30.0, "3", false, false, true}, {31.0, "2", false, false, true},
      {32.0, "1", false, false, true}, {33.45, "1", false, false, true},
      {33.5, "1", false, true, true},  {39.45, "1", false, true, true},
      {39.5, "1", false, true, false},
  };
  for (const Moment& m : timeline) {
    run_to(m.t);
    SCOPED_TRACE("at " + std::to_string(m.t) + " s");
    EXPECT_EQ(digits(), m.digits);
    EXPECT_EQ(active("/Canvas/Skip"), m.skip_shown);
    EXPECT_EQ(gm->gameStart, m.started);
    EXPECT_EQ(active("/DogBox"), m.box_there);
  }
}

TEST_F(StartSequenceTest, StartSwitchesFromTheIntroToTheRaceAndSetsTheOpponentsOff) {
  set_up_race();
  run_to(33.0);
  // The last half second shows the go sign in place of the digits, still through the intro camera.
  EXPECT_FALSE(active("/Canvas/Count/Digits"));
  EXPECT_TRUE(active("/Canvas/Count/Go"));
  EXPECT_TRUE(active("/Cameras/Intro"));
  EXPECT_TRUE(active("/Canvas/Hint"));
  run_to(33.5);
  EXPECT_TRUE(gm->gameStart);
  EXPECT_TRUE(active("/Canvas/GameUI"));
  EXPECT_TRUE(active("/Cameras/View1"));
  EXPECT_FALSE(active("/Cameras/Intro"));
  EXPECT_FALSE(active("/Canvas/Count/Go"));
  // Held in the box up to the start frame, moving from the next one.
  EXPECT_FLOAT_EQ(runner_z(), 0.0f);
  frames(1);
  // One frame of 0.05 s at speed 4 moves the runner 0.2.
  EXPECT_FLOAT_EQ(runner_z(), 4.0f * static_cast<float>(dt));
  run_to(34.0);
  EXPECT_FALSE(active("/Canvas/Hint"));
}

TEST_F(StartSequenceTest, SkipStartsAtOncePressPlusThreeAndAHalfAndTheIntroEndsSilently) {
  set_up_race();
  // The skip button appears at 8 s, so a press at 8.5 s is one a player could make; the start
  // follows at 12.0 s.
  run_to(8.5);
  gm->SkipAnimation();
  EXPECT_TRUE(gm->isSkipped);
  EXPECT_EQ(digits(), "3");
  EXPECT_TRUE(active("/Cameras/View1"));
  EXPECT_FALSE(active("/Cameras/Intro"));
  EXPECT_FALSE(active("/Canvas/Skip"));
  run_to(11.95);
  EXPECT_FALSE(gm->gameStart);
  EXPECT_TRUE(gm->closeGrill);  // the back gate closes from 8 s on
  run_to(12.0);
  EXPECT_TRUE(gm->gameStart);
  // The gates freeze at the start although the gate routine clears its flag only at 13 s.
  const float frozen = back_gate_angle();
  run_to(13.5);
  EXPECT_FLOAT_EQ(back_gate_angle(), frozen);
  // The box goes 6 s after the start here too: 12 + 6 = 18.
  run_to(18.0);
  EXPECT_FALSE(active("/DogBox"));
  // The intro's own countdown never runs: nothing changes at 30 s.
  run_to(31.5);
  EXPECT_EQ(digits(), "1");
  EXPECT_FALSE(active("/Canvas/Skip"));
  EXPECT_FALSE(active("/Canvas/Count/Digits"));
}

TEST_F(StartSequenceTest, BackGateEasesOpenThenClosedAndTheFrontGateOpensInTheCountdown) {
  set_up_race();
  run_to(2.95);
  EXPECT_FLOAT_EQ(back_gate_angle(), 0.0f);
  run_to(8.0);
  const float opened = back_gate_angle();
  EXPECT_GT(opened, 90.0f);
  EXPECT_LT(opened, 180.0f);  // eased, never quite there
  // Five seconds of closing bring the gate below half of its opened angle; it is not expected to
  // be shut.
  run_to(13.0);
  EXPECT_LT(back_gate_angle(), opened / 2);
  EXPECT_FALSE(gm->closeGrill);
  // The front gate has not turned at all by 13 s, which the exact comparison with 0 below relies
  // on.
  const glm::quat front_before = at("/DogBox/GrillFront").local_rotation();
  run_to(33.0);
  const glm::quat front_after = at("/DogBox/GrillFront").local_rotation();
  EXPECT_GT(glm::degrees(glm::angle(front_after)), 90.0f);
  EXPECT_EQ(glm::degrees(glm::angle(front_before)), 0.0f);
}

// Which view each press of the camera button leaves active, for scenes of 2, 3 and 4 views.
TEST_F(StartSequenceTest, CameraButtonStepsBackAndForthThroughTheViews) {
  struct Case {
    int views;
    std::vector<int> visits;
  };
  // View 0 is active at first, so the first press leads to view 1. The order turns round at both
  // ends instead of wrapping: with three views it goes 1, 2, 1, 0, 1.
  const std::vector<Case> cases = {
      {2, {1, 0, 1, 0}}, {3, {1, 2, 1, 0, 1}}, {4, {1, 2, 3, 2, 1, 0, 1}}};
  for (const Case& c : cases) {
    load("QuickRace");
    std::vector<SceneObject*> views = {&at("/Cameras/View0"), &at("/Cameras/View1"),
                                       &at("/Cameras/View2"),
                                       &rt.scenes().current()->create_object("View3")};
    // Four views are gathered for each case and the ones beyond its count dropped, so the
    // controller steps only through those it is given.
    views.resize(static_cast<std::size_t>(c.views));
    gm->CamViews = views;
    for (SceneObject* view : views)
      view->set_active(false);
    views[0]->set_active(true);
    std::vector<int> visited;
    for (std::size_t press = 0; press < c.visits.size(); ++press) {
      gm->CameraSwitch();
      // It stays at -1 when no view is active, which then fails the comparison with the expected
      // visits.
      int only_active = -1;
      for (int i = 0; i < c.views; ++i) {
        if (views[static_cast<std::size_t>(i)]->active_self()) {
          EXPECT_EQ(only_active, -1) << "two views active with " << c.views;
          only_active = i;
        }
      }
      visited.push_back(only_active);
    }
    EXPECT_EQ(visited, c.visits) << c.views << " views";
  }
}

}  // namespace
}  // namespace trackpaws::race_test
