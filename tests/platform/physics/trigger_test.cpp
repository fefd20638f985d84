// Tests of trigger entries: when, to whom and in what order they are told.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace trackpaws::physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the log order and drops lines from other writers, so the tests can compare both who heard
// what and in which order. A component that hears twice gives two equal lines.
std::vector<std::string> heard_lines(const DebugLog& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.find(" heard ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(TriggerEnter, EveryComponentOfBothSidesHearsTheOtherColliderInPairOrder) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    SceneObject& cat = add_body(scene, {.name = "Cat"});
    cat.set_tag("Player");
    // Together with the probe from add_body the cat now has two listeners, which is why its line
    // appears twice per gate below.
    cat.add_component<TriggerProbe>();
    add_body(scene,
             {.name = "Gate1", .shape = ShapeKind::Box, .position = {0, 0, 0.5f}, .trigger = true})
        .set_tag("Checkpoint");
    // The spheres are 0.6 apart with radii summing to 1, so this gate overlaps the cat. It reaches
    // only to z = -0.1 while Gate1 begins at z = 0, so the two triggers do not touch and log
    // nothing about each other.
    add_body(scene, {.name = "Gate2", .position = {0, 0, -0.6f}, .trigger = true})
        .set_tag("Checkpoint");
  });
  // The overlaps began in the frame that play() ran; these extra frames show that standing still
  // inside a gate adds no lines.
  physics.frame(3);

  EXPECT_THAT(heard_lines(physics.rt.log()),
              ElementsAre("Cat heard Gate1 (Checkpoint) via BoxCollider",
                          "Cat heard Gate1 (Checkpoint) via BoxCollider",
                          "Gate1 heard Cat (Player) via SphereCollider",
                          "Cat heard Gate2 (Checkpoint) via SphereCollider",
                          "Cat heard Gate2 (Checkpoint) via SphereCollider",
                          "Gate2 heard Cat (Player) via SphereCollider"));
}

TEST(TriggerEnter, OncePerOverlapAndAgainAfterSeparating) {
  struct Move {
    float x;
    // A running total since the start of the test, not the entries of this move alone.
    int entries_so_far;
  };
  // Leaving and coming back in consecutive frames, and crossing in one frame, both count.
  const std::vector<Move> moves{{0.0f, 1}, {0.2f, 1},  {0.0f, 1},  {5.0f, 1}, {0.0f, 2},
                                {0.0f, 2}, {-5.0f, 2}, {-5.0f, 2}, {5.0f, 3}, {5.0f, 3}};
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true});
    add_body(scene, {.name = "Cat", .position = {5, 0, 0}, .radius = 0.25f});
  });
  // The cat starts at x = 5, clear of the gate, so the counts in the table begin from zero.
  ASSERT_EQ(physics.heard("/Gate"), 0);

  // The gate spans x from -0.5 to 0.5 and the cat's radius is 0.25, so they overlap while |x| is
  // below 0.75. Going from 0 to 5 and back to 0 raises the total from 1 to 2. Going from -5 to 5
  // overlaps at neither end, yet raises it to 3, because the path between the two positions
  // counts.
  for (const Move& move : moves) {
    physics.object("/Cat").set_position({move.x, 0, 0});
    physics.frame();
    EXPECT_EQ(physics.heard("/Gate"), move.entries_so_far) << "at x = " << move.x;
    EXPECT_EQ(physics.heard("/Cat"), move.entries_so_far) << "at x = " << move.x;
  }
}

// Nothing moves for many frames; a gate the cat stands in then becomes a trigger, and later
// stops being one and becomes one again: each time it does, both hear once, in the next step.
TEST(TriggerEnter, AStillGateTurnedIntoATriggerIsHeardAtOnce) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_body(scene, {.name = "Gate", .shape = ShapeKind::Box});
    add_body(scene, {.name = "Cat", .radius = 0.25f});
  });
  auto& gate = *physics.object("/Gate").get_component<BoxCollider>();
  // The two overlap all this time, but with neither a trigger there is nothing to hear.
  physics.frame(10);
  EXPECT_EQ(physics.heard("/Gate"), 0);

  gate.isTrigger = true;
  physics.frame();
  EXPECT_EQ(physics.heard("/Gate"), 1);
  EXPECT_EQ(physics.heard("/Cat"), 1);
  physics.frame(10);
  EXPECT_EQ(physics.heard("/Gate"), 1);

  gate.isTrigger = false;
  // Steps must run while the gate is no trigger, so that turning it back counts as a new entry and
  // not as the old overlap going on.
  physics.frame(3);
  gate.isTrigger = true;
  physics.frame();
  EXPECT_EQ(physics.heard("/Gate"), 2);
  EXPECT_EQ(physics.heard("/Cat"), 2);
}

// Collectors switch off what they touch, as a coin pickup does.
class Collector : public Component {
 public:
  // This runs while entries are still being told, so the other side can be inactive before its own
  // turn comes.
  void on_trigger_entered(Component& other) override { other.object().set_active(false); }
};

TEST(TriggerEnter, HandlersMaySwitchOffWhatTheyTouch) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    // The probe was added first and logs the coin before the Collector switches it off.
    add_body(scene, {.name = "Cat"}).add_component<Collector>();
    add_body(scene, {.name = "Coin1", .position = {0.5f, 0, 0}, .radius = 0.2f, .trigger = true});
    add_body(scene, {.name = "Coin2", .position = {-0.5f, 0, 0}, .radius = 0.2f, .trigger = true});
  });
  physics.frame(2);

  // No coin has a line of its own: each was switched off while the cat was being told, before its
  // own side's turn. Losing Coin1 this way must not cost the cat its entry for Coin2.
  EXPECT_THAT(heard_lines(physics.rt.log()),
              ElementsAre("Cat heard Coin1 (Untagged) via SphereCollider",
                          "Cat heard Coin2 (Untagged) via SphereCollider"));
  EXPECT_FALSE(physics.object("/Coin1").active_self());
  EXPECT_FALSE(physics.object("/Coin2").active_self());
}

// Ways a racer can stand inside a gate without taking part, and how it is switched back on.
struct SwitchCase {
  const char* name;
  // Called with false while the scene is built, then with true and false between frames, so it
  // looks the objects up by path on each call.
  std::function<void(Scene&, bool on)> switch_cat;
};

void build_cat_in_gate(Scene& scene, const SwitchCase& how) {
  SceneObject& pack = scene.create_object("Pack");
  add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true});
  add_body(scene, {.name = "Cat"}, &pack);
  // Switched off before the first frame runs, so no step ever sees the cat taking part until the
  // test switches it on.
  how.switch_cat(scene, false);
}

const SwitchCase kSwitchCases[] = {
    {"ObjectActivated",
     [](Scene& scene, bool on) { scene.object_at("/Pack/Cat")->set_active(on); }},
    {"ParentActivated", [](Scene& scene, bool on) { scene.object_at("/Pack")->set_active(on); }},
    {"ColliderEnabled",
     [](Scene& scene, bool on) {
       // Only the collider goes off here; the cat and its probe stay active.
       scene.object_at("/Pack/Cat")->get_component<SphereCollider>()->set_enabled(on);
     }},
};

class TriggerSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(TriggerSwitch, SwitchedOffNeverEntersAndSwitchedOnInsideEntersOnce) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) { build_cat_in_gate(scene, GetParam()); });
  physics.frame(2);
  EXPECT_EQ(physics.heard("/Gate"), 0);

  GetParam().switch_cat(*physics.rt.scenes().current(), true);
  physics.frame();
  EXPECT_EQ(physics.heard("/Gate"), 1);
  EXPECT_EQ(physics.heard("/Pack/Cat"), 1);
  physics.frame(3);
  EXPECT_EQ(physics.heard("/Gate"), 1);

  GetParam().switch_cat(*physics.rt.scenes().current(), false);
  // This frame gives physics a step without the cat, which ends the overlap; switching it on again
  // is then a second entry.
  physics.frame();
  GetParam().switch_cat(*physics.rt.scenes().current(), true);
  physics.frame();
  EXPECT_EQ(physics.heard("/Gate"), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Overlapping pairs that must stay silent.
struct SilentCase {
  const char* name;
  std::function<void(Scene&)> build;
};

const SilentCase kSilentCases[] = {
    {"NeitherIsATrigger",
     [](Scene& scene) {
       add_body(scene, {.name = "Gate", .shape = ShapeKind::Box});
       add_body(scene, {.name = "Cat"});
     }},
    {"CollidersOnOneObject",
     [](Scene& scene) {
       // The box and the added trigger sphere overlap at the same centre, but they share one
       // object, whose probe must not hear itself.
       SceneObject& gate = add_body(scene, {.name = "Gate", .shape = ShapeKind::Box});
       gate.add_component<SphereCollider>().isTrigger = true;
     }},
    {"RacerInAnotherSceneNowGone",
     [](Scene& scene) {
       add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true});
     }},
};

class TriggerSilence : public ::testing::TestWithParam<SilentCase> {};

TEST_P(TriggerSilence, NobodyHearsAnything) {
  PhysicsFixture physics;
  // Its cat stands at the origin, just where the cases put their gates, so a collider kept from
  // the old scene would show up as a heard line.
  physics.rt.scenes().register_scene("Paddock",
                                     [](Scene& scene) { add_body(scene, {.name = "Cat"}); });
  physics.rt.scenes().load("Paddock");
  physics.frame();
  physics.play(GetParam().build);
  physics.frame(3);

  EXPECT_THAT(heard_lines(physics.rt.log()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerSilence, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A racer crossing a gate one unit thick at 30 frames a second, with a move per frame as long as
// the gate is thick or ten times that; the gate may be turned or come at the racer.
struct CrossingCase {
  const char* name;
  ShapeKind racer_shape;
  float racer_speed;
  float racer_start;
  // Exactly one of the two is a trigger: the gate takes the opposite value, so both ways round are
  // covered.
  bool racer_is_trigger;
  float gate_speed;
  float gate_yaw;
};

// At 300 units a second a racer moves 10 per frame, from z = 5 to 15, and never ends a frame
// within the gate's 9.5 to 10.5. In the last case both move 5 per frame, so their distance goes
// from 4.37 to -5.63 in one frame, again without an overlap at either end.
const CrossingCase kCrossingCases[] = {
    {"SphereAtRunningPace", ShapeKind::Sphere, 30.0f, 0.0f, false, 0.0f, 0.0f},
    {"SphereAtRunningPaceOffTheFrameGrid", ShapeKind::Sphere, 30.0f, 0.37f, true, 0.0f, 0.0f},
    {"BoxAtRunningPace", ShapeKind::Box, 30.0f, 0.37f, false, 0.0f, 0.0f},
    {"SphereAtTenTimesThePace", ShapeKind::Sphere, 300.0f, 5.0f, false, 0.0f, 0.0f},
    {"BoxAtTenTimesThePace", ShapeKind::Box, 300.0f, 5.0f, true, 0.0f, 0.0f},
    {"SphereThroughATurnedGate", ShapeKind::Sphere, 300.0f, 5.0f, false, 0.0f, 30.0f},
    {"BoxThroughATurnedGate", ShapeKind::Box, 300.0f, 5.0f, false, 0.0f, 30.0f},
    {"GateRushingAtTheRacer", ShapeKind::Sphere, 150.0f, -4.37f, false, 150.0f, 0.0f},
};

class TriggerCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(TriggerCrossing, RacerEntersTheGateOnceWithoutSlippingThrough) {
  const CrossingCase& crossing = GetParam();
  PhysicsFixture physics;
  physics.play([&](Scene& scene) {
    add_body(scene, {.name = "Gate",
                     .shape = ShapeKind::Box,
                     .position = {0, 0, 10},
                     .size = {4, 4, 1},
                     .trigger = !crossing.racer_is_trigger,
                     .euler = {0, crossing.gate_yaw, 0},
                     .velocity = {0, 0, -crossing.gate_speed}});
    // Radius applies to spheres and size to boxes; both make the racer 0.1 wide.
    add_body(scene, {.name = "Cat",
                     .shape = crossing.racer_shape,
                     .position = {0, 0, crossing.racer_start},
                     .radius = 0.05f,
                     .size = glm::vec3(0.1f),
                     .trigger = crossing.racer_is_trigger,
                     .velocity = {0, 0, crossing.racer_speed}});
  });
  physics.frame(60);

  // Makes sure the racer really got beyond the gate; otherwise the counts below would say nothing
  // about a full crossing.
  ASSERT_GT(physics.object("/Cat").position().z, physics.object("/Gate").position().z + 1.0f);
  EXPECT_EQ(physics.heard("/Gate"), 1);
  EXPECT_EQ(physics.heard("/Cat"), 1);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Crossings, TriggerCrossing, ::testing::ValuesIn(kCrossingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trackpaws::physics_test
