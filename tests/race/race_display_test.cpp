// Tests of the live place on the HUD.
#include "race/race_display.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/paths/path.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/widgets.h"
#include "race/check_trigger.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;

// Three runners off down a straight, the player slowest, and the live place on a label.
class LivePositionTest : public ::testing::Test {
 public:
  LivePositionTest() {
    install_game(rt);
    rt.scenes().register_scene("Field", [this](Scene& scene) {
      // The callback appends to the fixture's vectors, so loading "Field" a second time would
      // leave the pointers of the first load in front.
      Path& track = scene.create_object("Track").add_component<Path>();
      track.set_points({{0, 0, 0}, {0, 0, 1000}});
      for (const float speed : {2.0f, 4.0f, 6.0f}) {
        SceneObject& runner = scene.create_object("Runner" + std::to_string(runners.size()));
        PathMover& mover = runner.add_component<PathMover>();
        mover.path = &track;
        mover.speed = speed;
        movers.push_back(&mover);
        counters.push_back(&runner.add_component<checkTrigger>());
        runners.push_back(&runner);
      }
      runners[0]->set_tag("Player");
      label = &scene.create_object("Place").add_component<UiText>();
      scene.create_object("Hud").add_component<LivePosition>().label = label;
    });
    rt.scenes().load("Field");
    frames(1);
    for (PathMover* mover : movers)
      mover->start();
    // The runners share one path and begin level, so their places differ only after they have
    // moved.
    frames(2);
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
  std::vector<SceneObject*> runners;
  std::vector<PathMover*> movers;
  std::vector<checkTrigger*> counters;
  UiText* label = nullptr;
};

// Only runners whose lap counter counts are in the field: switching a counter off or on, or a
// runner's object, shows in the label from the next frame on.
TEST_F(LivePositionTest, TheFieldIsTheRunnersWhoseCountersCount) {
  struct Step {
    const char* what;
    void (*act)(LivePositionTest&);
    const char* shown;
  };
  // The player is the slowest and comes last, so both numbers equal the size of the field. The
  // steps build on each other: 3 counted, then 2, 1, 2, 1, 2 and 3 again.
  const Step steps[] = {
      {"all off", [](LivePositionTest&) {}, "3 / 3"},
      {"the fastest counter switched off",
       [](LivePositionTest& t) { t.counters[2]->set_enabled(false); }, "2 / 2"},
      {"the middle one too", [](LivePositionTest& t) { t.counters[1]->set_enabled(false); },
       "1 / 1"},
      {"the fastest one back", [](LivePositionTest& t) { t.counters[2]->set_enabled(true); },
       "2 / 2"},
      {"its runner switched off", [](LivePositionTest& t) { t.runners[2]->set_active(false); },
       "1 / 1"},
      {"and on again", [](LivePositionTest& t) { t.runners[2]->set_active(true); }, "2 / 2"},
      {"the middle counter back", [](LivePositionTest& t) { t.counters[1]->set_enabled(true); },
       "3 / 3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    frames(1);
    EXPECT_EQ(label->text, step.shown);
  }
}

}  // namespace
}  // namespace trackpaws
