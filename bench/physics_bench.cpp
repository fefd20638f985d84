// The trigger step of a crowded race: runners' spheres lapping a ring of checkpoint boxes. Runners
// that hear everything meet each other too; those that count only checkpoints, as the game's do,
// leave their own pairs alone. And the quick race's own: eight runners under one parent, as the
// race scene holds them, counting one checkpoint.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/runtime.h"
#include "platform/paths/facing.h"
#include "platform/physics/physics.h"

namespace trackpaws {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLanes = 5;
constexpr float kTrackRadius = 60.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Counts the checkpoints and other runners its object ran into, as a lap counter would.
class EntryTally : public Component {
 public:
  explicit EntryTally(long& entries) : entries_(entries) {}
  void on_trigger_entered(Component& /*other*/) override { ++entries_; }

 private:
  long& entries_;
};

// The same, for the checkpoints alone, as the game's lap counter.
class CheckpointTally : public EntryTally {
 public:
  explicit CheckpointTally(long& entries) : EntryTally(entries) {
    hear_triggers_only_from("CheckTrigger");
  }
};

glm::vec3 on_ring(float radius, float angle) {
  return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

// A runner round the ring in its own lane, at its own speed.
struct Lap {
  SceneObject* object = nullptr;
  float radius = kTrackRadius;
  float angle = 0.0f;
  float angular_speed = 0.0f;  // radians a second
  float frame_cos = 1.0f;      // of the angle it turns in a frame
  float frame_sin = 0.0f;

  void run(float seconds) {
    angle = std::fmod(angle + angular_speed * seconds, kTwoPi);
    object->set_local_position(on_ring(radius, angle));
  }
  // A frame on from where it stands, turned about the ring's centre: a few products, cheap
  // enough to be timed with the step.
  void turn_a_frame() {
    const glm::vec3 at = object->local_position();
    object->set_local_position(
        {frame_cos * at.x - frame_sin * at.z, 0.0f, frame_sin * at.x + frame_cos * at.z});
  }
};

// How many runners and checkpoints, and whether the runners stand under a parent of their own.
// A small field's step is too short to time apart from moving the runners, so that is timed too.
struct Field {
  int runners = 200;
  int checkpoints = 10;
  bool under_parent = false;
  bool moves_timed = false;
};

void add_checkpoints(Scene& scene, long& entries, int checkpoints) {
  for (int i = 0; i < checkpoints; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(checkpoints);
    SceneObject& gate = scene.create_object("Checkpoint" + std::to_string(i));
    gate.set_tag("CheckTrigger");
    gate.set_local_position(on_ring(kTrackRadius, angle));
    // Thin along the track, wide across all the lanes.
    gate.set_local_rotation(rotation_facing({-std::sin(angle), 0.0f, std::cos(angle)}));
    gate.add_component<EntryTally>(entries);
    auto& box = gate.add_component<BoxCollider>();
    box.size = {8.0f, 3.0f, 0.5f};
    box.isTrigger = true;
  }
}

template <class Tally>
std::vector<Lap> add_runners(Scene& scene, long& entries, const Field& field) {
  std::vector<Lap> laps;
  SceneObject* parent = field.under_parent ? &scene.create_object("Field") : nullptr;
  for (int i = 0; i < field.runners; ++i) {
    SceneObject& runner = scene.create_object("Runner" + std::to_string(i), parent);
    runner.add_component<Tally>(entries);
    auto& sphere = runner.add_component<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.isTrigger = true;
    const float radius = kTrackRadius - 3.0f + 1.5f * static_cast<float>(i % kLanes);
    const float speed = 8.0f + static_cast<float>(i % 9) * 0.5f;
    Lap lap{&runner,
            radius,
            kTwoPi * static_cast<float>(i) / static_cast<float>(field.runners),
            speed / radius,
            std::cos(speed / radius * kFrame),
            std::sin(speed / radius * kFrame)};
    lap.run(0.0f);
    laps.push_back(lap);
  }
  return laps;
}

// Only the step is timed; moving the runners between steps is not.
template <class Tally>
void step_the_ring(benchmark::State& state, const Field& field = {}) {
  long entries = 0;
  std::vector<Lap> laps;
  Runtime rt;
  install_physics(rt);
  rt.scenes().register_scene("Ring", [&](Scene& scene) {
    add_checkpoints(scene, entries, field.checkpoints);
    laps = add_runners<Tally>(scene, entries, field);
  });
  rt.scenes().load("Ring");
  rt.frame(kFrame);  // loads the ring; its colliders take part from this frame's step
  PhysicsWorld& world = rt.state<PhysicsWorld>();
  auto move_all = [&laps] {
    for (Lap& lap : laps)
      lap.run(kFrame);
  };
  for (int i = 0; i < 60; ++i) {
    move_all();
    world.step();
  }
  const long entries_before = entries;
  for (auto _ : state) {
    if (field.moves_timed) {
      for (Lap& lap : laps)
        lap.turn_a_frame();
    } else {
      state.PauseTiming();
      move_all();
      state.ResumeTiming();
    }
    world.step();
  }
  if (entries == entries_before) state.SkipWithError("no runner ran into anything");
  state.counters["entries_per_step"] = benchmark::Counter(
      static_cast<double>(entries - entries_before), benchmark::Counter::kAvgIterations);
}
void BM_PhysicsStep200Runners10Checkpoints(benchmark::State& state) {
  step_the_ring<EntryTally>(state);
}
BENCHMARK(BM_PhysicsStep200Runners10Checkpoints)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep200CheckpointCounters10Checkpoints(benchmark::State& state) {
  step_the_ring<CheckpointTally>(state);
}
BENCHMARK(BM_PhysicsStep200CheckpointCounters10Checkpoints)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep8ChildCheckpointCounters1Checkpoint(benchmark::State& state) {
  step_the_ring<CheckpointTally>(
      state, {.runners = 8, .checkpoints = 1, .under_parent = true, .moves_timed = true});
}
// A lap of the ring takes half a minute, so the steps are many enough for several passes.
BENCHMARK(BM_PhysicsStep8ChildCheckpointCounters1Checkpoint)
    ->Unit(benchmark::kNanosecond)
    ->Iterations(30000);

}  // namespace
}  // namespace trackpaws
