// Tests of which trigger pairs are tested: only those a side listens to.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace trackpaws::physics_test {
namespace {

using ::testing::ElementsAre;

// Counts only objects tagged "Gate", as a lap counter counts only its checkpoints, and says so.
class GateCounter : public Component {
 public:
  GateCounter() { hear_triggers_only_from("Gate"); }
  void on_trigger_entered(Component& other) override {
    if (other.object().tag() != "Gate") return;
    runtime().log().write(object().name() + " counted " + other.object().name());
  }
};

std::vector<std::string> counted_and_heard(const DebugLog& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.find(" counted ") != std::string::npos || line.find(" heard ") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A runner that counts the gates it runs through, starting 3 m before the gate at `z` across.
void add_gate_counting_runner(Scene& scene, const char* name, float z) {
  SceneObject& runner = scene.create_object(name);
  runner.set_local_position({-3, 0, z});
  runner.add_component<SphereCollider>().isTrigger = true;
  runner.add_component<GateCounter>();
  runner.add_component<Runner>().velocity = {6, 0, 0};
}

// The gate the runners count: a trigger box that hears nothing itself.
void add_gate(Scene& scene) {
  SceneObject& gate = scene.create_object("Gate");
  gate.set_tag("Gate");
  auto& volume = gate.add_component<BoxCollider>();
  volume.size = {0.2f, 3, 3};
  volume.isTrigger = true;
}

// Silent trigger spheres in a row from x = -4, `spacing` apart, at `z` across.
void add_bystanders(Scene& scene, int count, float spacing, float z) {
  for (int i = 0; i < count; ++i) {
    SceneObject& bystander = scene.create_object("Bystander" + std::to_string(i));
    bystander.set_local_position({-4.0f + spacing * static_cast<float>(i), 0, z});
    bystander.add_component<SphereCollider>().isTrigger = true;
  }
}

// Two runners side by side, touching, that run through a gate and past a judge beyond it.
void add_runners_gate_and_judge(Scene& scene) {
  add_gate_counting_runner(scene, "Ann", 0.0f);
  add_gate_counting_runner(scene, "Bob", 0.4f);
  add_gate(scene);
  add_body(scene, {.name = "Judge", .position = {2, 0, 0.2f}, .radius = 0.3f, .trigger = true});
}

// The runners listen only for gates, so their own pair is never tested; each counts the gate
// once, and the judge, who hears everything, hears each runner once.
TEST(TriggerListening, EachSideHearsWhatItListensForOnce) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) { add_runners_gate_and_judge(scene); });
  physics.frame(45);
  EXPECT_THAT(counted_and_heard(physics.rt.log()),
              ElementsAre("Ann counted Gate", "Bob counted Gate",
                          "Judge heard Ann (Untagged) via "
                          "SphereCollider",
                          "Judge heard Bob (Untagged) via SphereCollider"));
}

// The same race with a second judge beside the first, the two hearing each other, and a crowd of
// silent bystanders lining the track, touching the runners and the gate: few bodies or many, each
// pair that someone hears is heard once, and the crowd changes nothing.
class TriggerListeningInACrowd : public ::testing::TestWithParam<int> {};

TEST_P(TriggerListeningInACrowd, HearsWhatAFewHear) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_runners_gate_and_judge(scene);
    add_body(scene, {.name = "Clerk", .position = {2, 0, -0.2f}, .radius = 0.3f, .trigger = true});
    add_bystanders(scene, GetParam(), 0.3f, 1.3f);
  });
  physics.frame(45);
  EXPECT_THAT(counted_and_heard(physics.rt.log()),
              ElementsAre("Judge heard Clerk (Untagged) via SphereCollider",
                          "Clerk heard Judge (Untagged) via SphereCollider", "Ann counted Gate",
                          "Bob counted Gate", "Judge heard Ann (Untagged) via SphereCollider",
                          "Clerk heard Ann (Untagged) via SphereCollider",
                          "Judge heard Bob (Untagged) via SphereCollider",
                          "Clerk heard Bob (Untagged) via SphereCollider"));
}

INSTANTIATE_TEST_SUITE_P(FewOrMany, TriggerListeningInACrowd, ::testing::Values(0, 3, 30));

// A runner counting gates passes a gate that itself hears everything, as the finish line does:
// the pair is heard through both its sides, and still each side hears the other once, whether the
// bystanders beside the runner's start make the crowd large or not.
class TriggerListeningBothWays : public ::testing::TestWithParam<int> {};

TEST_P(TriggerListeningBothWays, EachSideHearsOnce) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_gate_counting_runner(scene, "Ann", 0.0f);
    add_body(scene,
             {.name = "Gate", .shape = ShapeKind::Box, .size = {0.2f, 3, 3}, .trigger = true})
        .set_tag("Gate");
    add_bystanders(scene, GetParam(), 0.1f, 0.8f);
  });
  physics.frame(45);
  EXPECT_THAT(counted_and_heard(physics.rt.log()),
              ElementsAre("Ann counted Gate", "Gate heard Ann (Untagged) via SphereCollider"));
}

INSTANTIATE_TEST_SUITE_P(FewOrMany, TriggerListeningBothWays, ::testing::Values(0, 30));

// A runner counting gates runs through a crowd whose make-up changes on the way, before it
// reaches the gate: bodies before it in the crowd leave, join or become unusable. It still counts
// the gate once, and only once it gets there.
struct CrowdChange {
  const char* name;
  std::function<void(Scene& scene)> change;
};

const CrowdChange kCrowdChanges[] = {
    {"BystandersLeave",
     [](Scene& scene) {
       for (const char* path : {"/Bystander0", "/Bystander7"})
         scene.object_at(path)->set_active(false);
     }},
    {"BystanderJoins",
     [](Scene& scene) {
       SceneObject& late = scene.create_object("Late");
       late.set_local_position({-1.0f, 0, 1.0f});
       late.add_component<SphereCollider>().isTrigger = true;
     }},
    {"BystanderSpoiled",
     [](Scene& scene) {
       scene.object_at("/Bystander3")->get_component<SphereCollider>()->radius = -1.0f;
     }},
};

class TriggerListeningCrowdChanges : public ::testing::TestWithParam<CrowdChange> {};

TEST_P(TriggerListeningCrowdChanges, GateCountedOnceOnArrival) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_bystanders(scene, 20, 0.2f, 1.0f);
    add_gate_counting_runner(scene, "Ann", 0.0f);
    add_gate(scene);
  });
  physics.frame(5);
  GetParam().change(*physics.rt.scenes().current());
  physics.frame(6);
  EXPECT_THAT(counted_and_heard(physics.rt.log()), ::testing::IsEmpty());
  physics.frame(34);
  EXPECT_THAT(counted_and_heard(physics.rt.log()), ElementsAre("Ann counted Gate"));
}

INSTANTIATE_TEST_SUITE_P(Changes, TriggerListeningCrowdChanges, ::testing::ValuesIn(kCrowdChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A runner passes a post and then an arch. What the scene changes after the first frame, before
// the runner reaches either, counts from the next step on.
struct LateChange {
  const char* name;
  bool arch_tagged_at_start;
  bool counter_at_start;
};

class TriggerListeningChanges : public ::testing::TestWithParam<LateChange> {};

TEST_P(TriggerListeningChanges, CountFromTheNextStep) {
  const LateChange change = GetParam();
  PhysicsFixture physics;
  physics.play([&](Scene& scene) {
    SceneObject& runner = scene.create_object("Ann");
    runner.set_local_position({-3, 0, 0});
    runner.add_component<SphereCollider>().isTrigger = true;
    if (change.counter_at_start) runner.add_component<GateCounter>();
    runner.add_component<Runner>().velocity = {6, 0, 0};
    for (const auto& [name, x] : {std::pair{"Post", -1.5f}, std::pair{"Arch", 1.5f}}) {
      SceneObject& gate = scene.create_object(name);
      if (change.arch_tagged_at_start && std::string(name) == "Arch") gate.set_tag("Gate");
      auto& volume = gate.add_component<BoxCollider>();
      volume.size = {0.2f, 3, 3};
      volume.isTrigger = true;
    }
  });
  if (!change.arch_tagged_at_start) physics.object("/Arch").set_tag("Gate");
  if (!change.counter_at_start) physics.object("/Ann").add_component<GateCounter>();
  physics.frame(45);
  EXPECT_THAT(counted_and_heard(physics.rt.log()), ElementsAre("Ann counted Arch"));
}

INSTANTIATE_TEST_SUITE_P(Changes, TriggerListeningChanges,
                         ::testing::Values(LateChange{"ArchRetagged", false, true},
                                           LateChange{"CounterAddedLater", true, false}),
                         [](const ::testing::TestParamInfo<LateChange>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace trackpaws::physics_test
