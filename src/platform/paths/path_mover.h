#pragma once

// PathMover: a runner moved along a path at a speed, with its movement and laps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/paths/facing.h"
#include "platform/paths/path.h"

namespace trackpaws {

class PathMover;

// What happens at the end of the path: "none" completes the movement there (a closed path ends
// back at its start after one lap), "loop" wraps round to the start and goes on.
enum class LoopMode { None, Loop };

template <>
struct EnumNames<LoopMode> {
  static constexpr std::array names{"none", "loop"};
};

// A movement in progress, as game code reads it.
struct PathMovement {
  double distance = 0.0;         // world units travelled since start, laps included
  float path_length = 0.0f;      // as of the last step
  float speed = 0.0f;            // world units per second of scaled time
  float reference_speed = 0.0f;  // the speed it started at
  bool looping = false;          // the loop mode at start
  bool paused = false;
  bool complete = false;

  // Distance from the start of the path to where it stands now.
  double distance_on_path() const;
  // 0 at the start of the path to 1 at its end (of the current lap, when looping).
  float progress() const;
};

// State and per-frame step that another module adds to every PathMover, with no platform code
// knowing that module: a game's own fields on every mover, say.
class PathMoverExtension {
 public:
  virtual ~PathMoverExtension();
  // From the mover's first-frame initialisation, before it starts by itself; false keeps it from
  // starting by itself, whatever its startOnAwake says.
  virtual bool on_start(PathMover& /*mover*/) { return true; }
  // From the mover's frame tick, before it advances: true while it has per-frame work left.
  // Once it answers false it is not called again.
  virtual bool on_tick(PathMover& /*mover*/) { return false; }

 private:
  friend class PathMover;
  bool resting_ = false;
};

// The extensions every PathMover of a runtime carries, in the order they were added:
//   runtime.state<PathMoverExtensions>().add<MyExtension>();
// Add them while installing, before scenes are loaded.
class PathMoverExtensions {
 public:
  template <class T>
  void add() {
    static_assert(std::is_base_of_v<PathMoverExtension, T>);
    add(typeid(T), [] { return std::make_unique<T>(); });
  }

  std::size_t size() const { return entries_.size(); }
  std::unique_ptr<PathMoverExtension> make(std::size_t index) const;
  // Throws std::logic_error when `type` was never added.
  std::size_t index_of(std::type_index type) const;

 private:
  struct Entry {
    std::type_index type;
    std::function<std::unique_ptr<PathMoverExtension>()> make;
  };

  void add(std::type_index type, std::function<std::unique_ptr<PathMoverExtension>()> make);

  std::vector<Entry> entries_;
};

// Moves its object along a Path at `speed` world units per second of scaled time, facing along
// it (+Z forward) when `faceAlongPath` is set.
class PathMover : public Component {
 public:
  Path* path = nullptr;
  float speed = 1.0f;
  bool startOnAwake = false;  // starts at first-frame initialisation
  LoopMode loopMode = LoopMode::None;
  bool faceAlongPath = true;

  // Places the object at the start of the path and moves off at `speed`, which becomes the
  // reference speed. Logs why and does nothing when the path can't be followed.
  void start();
  void pause();
  void resume();
  // From now on it advances at `new_speed`, which `speed` then reads too. Writing `speed` alone
  // leaves a movement in progress as it was.
  void change_speed(float new_speed);
  // Drops the movement where it stands.
  void kill();

  bool has_movement() const { return movement_.has_value(); }
  bool is_active() const { return movement_ && !movement_->complete; }
  bool is_playing() const { return is_active() && !movement_->paused; }
  bool is_complete() const { return movement_ && movement_->complete; }
  // The movement in progress; nullptr before start and after kill.
  const PathMovement* movement() const { return movement_ ? &*movement_ : nullptr; }

  // This mover's instance of an extension added to the runtime's PathMoverExtensions. Usable as
  // soon as the mover is on an object, so scene files can fill the extension's fields.
  template <class T>
  T& extension() {
    return static_cast<T&>(extension(std::type_index(typeid(T))));
  }

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  PathMoverExtension& extension(std::type_index type);
  void make_missing_extensions();
  void tick_extensions();
  void follow_work();
  // The spline to follow, or nullptr with a log line saying why not.
  const PathSpline* spline_to_start();
  // False, with a log line naming the speed it keeps going at instead, for a negative speed.
  bool accepts_speed(float value, float instead);
  void refuse_speed(float value, float instead);
  // One frame's step of a playing movement.
  void advance(double seconds, std::uint64_t frame_count);
  void place(const PathSpline& spline);
  std::string describe() const;

  std::optional<PathMovement> movement_;
  std::size_t sample_hint_ = 0;  // where on its spline the mover was last placed
  Facing facing_;
  std::size_t extensions_ticking_ = 0;
  std::vector<std::unique_ptr<PathMoverExtension>> extensions_;
};

}  // namespace trackpaws
