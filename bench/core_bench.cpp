// The frame itself: ticking a crowd of components, and resuming a crowd of routines at once.

#include <cmath>
#include <numbers>
#include <string>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Turns its object about the vertical at `rate` radians a second.
class Turner : public Component {
 public:
  float rate = 1.5f;

 protected:
  void on_tick() override {
    heading_ = std::fmod(heading_ + rate * static_cast<float>(runtime().delta_time()), kTwoPi);
    object().set_local_rotation(glm::angleAxis(heading_, glm::vec3(0, 1, 0)));
  }

 private:
  float heading_ = 0.0f;
};

// Moves its object at a steady `velocity`, in units a second.
class Strider : public Component {
 public:
  glm::vec3 velocity{0.0f, 0.0f, 4.0f};

 protected:
  void on_tick() override {
    object().set_local_position(object().local_position() +
                                velocity * static_cast<float>(runtime().delta_time()));
  }
};

// Hops: falls under gravity and bounces back up off the ground.
class Hopper : public Component {
 public:
  float lift = 3.0f;  // units a second upwards when it leaves the ground

 protected:
  void on_tick() override {
    const float dt = static_cast<float>(runtime().delta_time());
    glm::vec3 position = object().local_position();
    vertical_speed_ -= kGravity * dt;
    position.y += vertical_speed_ * dt;
    if (position.y < 0.0f) {
      position.y = 0.0f;
      vertical_speed_ = lift;
    }
    object().set_local_position(position);
  }

 private:
  static constexpr float kGravity = 9.8f;
  float vertical_speed_ = 0.0f;
};

constexpr int kWalkers = 1000;

void BM_Frame1000Objects3Components(benchmark::State& state) {
  Runtime rt;
  rt.scenes().register_scene("Crowd", [](Scene& scene) {
    for (int i = 0; i < kWalkers; ++i) {
      SceneObject& o = scene.create_object("Walker" + std::to_string(i));
      o.set_local_position(glm::vec3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)));
      o.add_component<Turner>().rate = 0.5f + static_cast<float>(i % 7) * 0.25f;
      o.add_component<Strider>();
      o.add_component<Hopper>().lift = 2.0f + static_cast<float>(i % 5) * 0.5f;
    }
  });
  rt.scenes().load("Crowd");
  rt.frame(kFrame);  // loads the scene and runs every component's first-frame initialisation
  for (auto _ : state)
    rt.frame(kFrame);
  state.counters["objects"] = static_cast<double>(rt.scenes().current()->objects().size());
}
BENCHMARK(BM_Frame1000Objects3Components)->Unit(benchmark::kMicrosecond);

constexpr int kBlinkers = 100;
constexpr int kRoutinesPerBlinker = 100;
constexpr long kRoutines = kBlinkers * kRoutinesPerBlinker;
// Every routine waits this long, so all of them fall due together once in so many frames.
constexpr int kFramesPerBlink = 15;

// Starts its routines at first-frame initialisation; each counts a blink every wait it ends.
class Blinker : public Component {
 public:
  explicit Blinker(long& blinks) : blinks_(blinks) {}

  Routine blink() {
    while (true) {
      co_await wait_seconds(kFramesPerBlink * kFrame);
      ++blinks_;
    }
  }

 protected:
  void on_start() override {
    for (int i = 0; i < kRoutinesPerBlinker; ++i)
      start_routine(blink());
  }

 private:
  long& blinks_;
};

// Only the frame in which every routine's wait ends is timed; the frames between are not.
void BM_Resume10000DueRoutines(benchmark::State& state) {
  long blinks = 0;
  Runtime rt;
  rt.scenes().register_scene("Lights", [&blinks](Scene& scene) {
    for (int i = 0; i < kBlinkers; ++i)
      scene.create_object("Light" + std::to_string(i)).add_component<Blinker>(blinks);
  });
  rt.scenes().load("Lights");
  rt.frame(kFrame);  // the routines start here and wait from now on
  long expected = 0;
  bool all_due_together = rt.routines().running_count() == kRoutines;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i < kFramesPerBlink; ++i)
      rt.frame(kFrame);
    all_due_together = all_due_together && blinks == expected;
    expected += kRoutines;
    state.ResumeTiming();
    rt.frame(kFrame);
  }
  if (!all_due_together || blinks != expected) {
    state.SkipWithError("the routines did not all resume in the timed frames");
  }
  state.counters["routines"] = static_cast<double>(rt.routines().running_count());
}
BENCHMARK(BM_Resume10000DueRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
