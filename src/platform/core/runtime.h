#pragma once

// Runtime: everything process-wide, and the frame that runs it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/base/debug_log.h"
#include "platform/base/player_notices.h"
#include "platform/core/call_scheduler.h"
#include "platform/core/frame_clock.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/resource.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"

namespace trackpaws {

class Preferences;

struct RuntimeOptions {
  // The preferences file; none keeps them in memory, as tests want.
  std::optional<std::filesystem::path> preferences_file;
  std::uint64_t seed = 1;
  // Whether a missing folder of that file is made (the player's default file) or refused.
  bool create_preferences_folder = true;
  // Attached to the log before the store opens, so what the store says at once reaches them.
  std::vector<DebugLog::Sink> log_sinks = {};
};

// Everything the game treats as process-wide: clock and time scale, scenes and survivors,
// preferences, debug log, input, random source, and the class-level state of game modules.
// Two runtimes share nothing, so races can run side by side on different threads.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Runs one frame of `dt` real seconds: scene swap, input snapshot, first-frame
  // initialisation, physics, frame ticks, routines and calls by name, the services catching
  // up (the ad network), posted actions, and the removal of the objects destroyed during the
  // frame.
  void frame(double dt);

  const FrameClock& clock() const { return clock_; }
  double delta_time() const { return clock_.delta; }
  double unscaled_delta_time() const { return clock_.unscaled_delta; }
  double time() const { return clock_.time; }
  std::uint64_t frame_count() const { return clock_.frame; }
  float time_scale() const { return clock_.time_scale; }
  // Takes effect from the next frame; negative scales read as 0, and scales above
  // kMaxTimeScale as that.
  void set_time_scale(float scale);
  static constexpr float kMaxTimeScale = 100.0f;

  DebugLog& log() { return log_; }
  // What the player must be told about their progress; the window and the menu show them.
  PlayerNotices& notices() { return notices_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Registry& registry() { return registry_; }
  ResourceLibrary& resources() { return resources_; }
  Preferences& preferences() { return *preferences_; }
  RoutineScheduler& routines() { return routines_; }
  CallScheduler& calls() { return calls_; }
  SceneManager& scenes() { return scenes_; }
  // The seed this runtime was made with; services with random sources of their own start from it.
  std::uint64_t seed() const { return seed_; }

  // Class-level state of a module (the ad network, the ad layer's instance, the menu's race
  // mode): made on first use, one per runtime, destroyed with it, newest first. T is built from
  // Runtime& when it can be.
  template <class T>
  T& state();

  // Hands an action to the main thread; it runs at the end of the next frame. Thread-safe.
  void post(std::function<void()> action);
  // A number never handed out before by this runtime: the scenes' layout versions.
  std::uint64_t next_layout_stamp() { return ++layout_stamps_; }

  // Adds a step to the physics phase of every frame.
  void add_physics_step(std::function<void()> step) { physics_steps_.push_back(std::move(step)); }
  // Adds a step after the routines and calls by name, before the posted actions: a service
  // catching up with the frame's time, so what it posts runs in the same frame.
  void add_catch_up_step(std::function<void(double unscaled_time)> step) {
    catch_up_steps_.push_back(std::move(step));
  }

 private:
  void run_posted();

  DebugLog log_;
  PlayerNotices notices_;
  FrameClock clock_;
  Input input_;
  Random random_;
  Registry registry_;
  ResourceLibrary resources_;
  std::unique_ptr<Preferences> preferences_;
  RoutineScheduler routines_;
  CallScheduler calls_;
  std::vector<std::function<void()>> physics_steps_;
  std::vector<std::function<void(double)>> catch_up_steps_;
  std::uint64_t seed_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states_;
  std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;
  // Whether posted_ may hold actions: a frame with none takes no lock.
  std::atomic<bool> any_posted_ = false;
  std::uint64_t layout_stamps_ = 0;
  SceneManager scenes_;  // last: its components reach everything above while they shut down
};

template <class T>
T& Runtime::state() {
  for (auto& [type, value] : states_) {
    if (type == std::type_index(typeid(T))) return *static_cast<T*>(value.get());
  }
  std::shared_ptr<T> made;
  if constexpr (std::is_constructible_v<T, Runtime&>) {
    made = std::make_shared<T>(*this);
  } else {
    made = std::make_shared<T>();
  }
  T& ref = *made;
  states_.emplace_back(std::type_index(typeid(T)), std::move(made));
  return ref;
}

}  // namespace trackpaws
