// A crowded race: a thousand movers sharing one long closed track.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/runtime.h"
#include "platform/paths/paths.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kRunners = 1000;

// `count` points round an oval in the XZ plane, gently rolling up and down.
std::vector<glm::vec3> oval_track(int count) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / count;
    points.emplace_back(80.0 * std::cos(angle), 2.0 * std::sin(3.0 * angle),
                        45.0 * std::sin(angle));
  }
  return points;
}

void BM_Advance1000PathMovers(benchmark::State& state) {
  Runtime rt;
  install_paths(rt);
  rt.scenes().register_scene("Track", [](Scene& scene) {
    Path& path = scene.create_object("Track").add_component<Path>();
    path.set_points(oval_track(200));
    path.closed = true;
    for (int i = 0; i < kRunners; ++i) {
      PathMover& mover =
          scene.create_object("Runner" + std::to_string(i)).add_component<PathMover>();
      mover.path = &path;
      mover.speed = 6.0f + static_cast<float>(i % 50) * 0.2f;
      mover.loopMode = LoopMode::Loop;
      mover.startOnAwake = true;
    }
  });
  rt.scenes().load("Track");
  // The load frame starts them all; ten seconds on, they are strung out along the track.
  for (int i = 0; i < 600; ++i)
    rt.frame(kFrame);
  const auto movers = rt.scenes().current()->find_components<PathMover>();
  if (!std::all_of(movers.begin(), movers.end(), [](auto* m) { return m->is_playing(); })) {
    state.SkipWithError("a runner is not moving");
  }
  for (auto _ : state)
    rt.frame(kFrame);
  state.counters["runners"] = static_cast<double>(movers.size());
}
BENCHMARK(BM_Advance1000PathMovers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
