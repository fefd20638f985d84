#pragma once

// The physics step: which colliders overlap, and the triggers that tells.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/shapes.h"

namespace trackpaws {

class Collider;
class Runtime;
class SceneObject;

// The colliders taking part in one runtime and the trigger pairs resting in each other. Each step
// gathers the usable shapes, pairs every listener with the bodies it hears, and sweeps each pair
// from where the last step saw it, so nothing slips through a thin volume between two frames;
// both objects of every pair that began to overlap are told.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime) : runtime_(runtime) {}
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void step();

 private:
  friend class Collider;

  // Two colliders by id, the older first; ids grow with every registration.
  struct Pair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    auto operator<=>(const Pair&) const = default;
  };
  // What the components of an object act on: every overlap, or those with objects of one tag.
  struct Hearing {
    bool all = false;
    const std::string* tag = nullptr;  // a component's heard tag
  };
  // A registered collider and what the last step saw of it.
  struct Body {
    Collider* collider = nullptr;  // null once it has left; dropped at the next step
    std::uint64_t id = 0;
    std::uint64_t shape_version = 0;
    glm::vec3 centre{0.0f};
    bool trigger = false;
    bool stepped = false;   // the last step saw it
    bool reported = false;  // its unusable shape has been logged
  };
  // A body with a usable shape, as this step sees it.
  struct Candidate {
    const Body* body = nullptr;
    const ShapePose* shape = nullptr;  // its collider's, which stays put until the step is over
    glm::vec3 motion{0.0f};            // since the last step
    glm::vec3 low{0.0f};               // of the box around its swept shape
    glm::vec3 high{0.0f};
    bool trigger = false;
    bool changed = false;  // new, moved, reshaped or retriggered since the last step
    Hearing hearing;
    const std::string* tag = nullptr;  // its object's
    bool heard = false;                // it hears every body or bears a tag listened for
  };

  std::uint64_t add(Collider& collider);
  void remove(std::uint64_t id);
  Collider* collider(std::uint64_t id) const;

  // Fills candidates_; true when any of them changed since the last step.
  bool gather();
  void report_unusable(Body& body);
  static Hearing hearing_of(const SceneObject& object);
  static bool hears(const Candidate& listener, const Candidate& other);
  void pair_and_test();
  void find_heard_ones();
  void test(const Candidate& a, const Candidate& b);
  void keep_unchanged_pairs();
  const Candidate* candidate(std::uint64_t id) const;
  void tell(std::uint64_t receiver, std::uint64_t other);

  Runtime& runtime_;
  std::uint64_t next_id_ = 1;
  std::vector<Body> bodies_;   // by id
  bool some_left_ = false;     // a collider has left since the last step
  std::vector<Pair> resting_;  // overlapping at the end of the last step, sorted
  // Working lists of one step, kept to spare allocations.
  std::vector<Candidate> candidates_;           // by id
  std::vector<const std::string*> heard_tags_;  // listened for by a candidate, each once
  std::vector<std::size_t> heard_ones_;         // candidates that hear all or bear a heard tag
  std::vector<Pair> next_resting_;
  std::vector<Pair> entered_;
};

}  // namespace trackpaws
