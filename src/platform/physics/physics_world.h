#pragma once

// The physics step: which colliders overlap, and the triggers that tells.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/shapes.h"

namespace trackpaws {

class Collider;
class Runtime;
class Scene;
class SceneObject;

// The colliders taking part in one runtime and the trigger pairs resting in each other. Each step
// sweeps every collider from where the last step saw it, so nothing slips through a thin volume
// between two frames, and tells both objects of every pair that began to overlap.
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
    const std::string* tag = nullptr;
  };
  // The fields every step reads come first.
  struct Body {
    Collider* collider = nullptr;     // null once it has left; dropped at the next step
    std::uint64_t shape_version = 0;  // of its collider's shape as the last step saw it
    glm::vec3 centre{0.0f};           // of its shape as the last step saw it
    bool trigger = false;             // as the last step saw it
    bool stepped = false;             // the last step saw it
    bool reported = false;            // its unusable shape has been logged
    Hearing hearing;
    // The heard tag its object bears, or null; looked for again, with what the object hears, once
    // its scene's layout (which a component joining the object changes), or the tags heard, have
    // changed.
    const std::string* heard_tag_borne = nullptr;
    const Scene* borne_in = nullptr;
    std::uint64_t borne_layout = 0;
    std::uint32_t borne_among = 0;       // how many tags were heard then
    std::uint32_t heard_components = 0;  // how many components its object had when noted
    std::uint32_t sweep_slot = kNoSlot;  // its place in the last step's sweep order
    std::uint64_t id = 0;
  };
  // A body as this step sees it; its id and object are its body's.
  struct Candidate {
    std::uint32_t body = 0;
    bool trigger = false;
    bool changed = false;  // new, moved, reshaped or retriggered since the last step
    Hearing hearing;
    const std::string* heard_tag_borne = nullptr;
    // Its collider's, which stays put until the step is over.
    const ShapePose* shape = nullptr;
    glm::vec3 motion{0.0f};
    glm::vec3 low{0.0f};   // of the box around its swept shape
    glm::vec3 high{0.0f};  // of the box around its swept shape
  };
  // Candidates by their rank in the sweep order: those that hear, and those they listen for.
  struct Listening {
    bool everything = false;  // else only objects tagged `tag`, one of heard_tags_
    const std::string* tag = nullptr;
    std::vector<std::uint32_t> listeners;
    std::vector<std::uint32_t> heard;

    // Whether `listener` is one of the group's listeners and `other` one it hears.
    bool joins(const Candidate& listener, const Candidate& other) const;
  };
  // A candidate and the ends of its box along the sweep axis.
  struct SweepKey {
    float low = 0.0f;
    float high = 0.0f;
    std::uint32_t candidate = 0;
  };
  static constexpr std::uint32_t kNoSlot = 0xffffffff;
  // Up to this many bodies, pairing each listener with all it hears beats sorting a sweep.
  static constexpr std::size_t kFewBodies = 12;

  std::uint64_t add(Collider& collider);
  void remove(std::uint64_t id);
  Collider* collider(std::uint64_t id) const;

  // What a step's gathering saw of all its candidates together.
  struct Gathered {
    bool some_changed = false;
    glm::vec3 low{std::numeric_limits<float>::infinity()};    // of the box around them all
    glm::vec3 high{-std::numeric_limits<float>::infinity()};  // of the box around them all
  };
  bool all_at_rest();
  Gathered gather();
  void report_unusable(Body& body);
  Hearing hearing_of(const SceneObject& object);
  const std::string& interned(const std::string& tag);
  const std::string* heard_tag_borne(Body& body, const SceneObject& object);
  void look_for_heard_tag(Body& body, const SceneObject& object);
  void find_contacts(const Gathered& gathered);
  void meet_directly();
  static bool hears(const Candidate& listener, const Candidate& other) {
    return listener.hearing.all ||
           (listener.hearing.tag && listener.hearing.tag == other.heard_tag_borne);
  }
  void order_sweep(int axis);
  bool keep_sweep_order(int axis);
  void restart_sweep_order(int axis);
  void group_listeners();
  // The group of a heard tag, by the address of its interned text. Its listeners mostly hear one
  // tag, so the group found last is looked at first.
  Listening& group_of(const std::string& tag) {
    if (&tag != last_group_tag_) find_group(tag);
    return listening_[last_group_];
  }
  void find_group(const std::string& tag);
  void pair_up(std::size_t group);
  bool met_first_in(std::size_t group, const Candidate& lower, const Candidate& higher,
                    bool from_listeners) const;
  static int widest_axis(const Gathered& gathered);
  void test(const Candidate& a, const Candidate& b);
  void keep_unchanged_pairs();
  const Candidate* candidate(std::uint64_t id) const;
  void tell(std::uint64_t receiver, std::uint64_t other);

  Runtime& runtime_;
  std::uint64_t next_id_ = 1;
  std::vector<Body> bodies_;   // by id
  std::size_t left_ = 0;       // bodies whose collider has left since the last step
  std::vector<Pair> resting_;  // overlapping at the end of the last step, sorted
  // The tags listened for, each once, where their addresses stay; a count is cheap to ask.
  std::vector<std::unique_ptr<const std::string>> heard_tags_;
  // Working lists of one step, kept to spare allocations.
  std::vector<Candidate> candidates_;       // by id
  std::vector<std::uint32_t> sweep_order_;  // candidates by the low end of their boxes
  int sweep_axis_ = -1;                     // the axis sweep_order_ was sorted along
  std::vector<SweepKey> keyed_;             // sweep_order_ with the ends, by rank
  std::vector<std::uint32_t> by_slot_;      // candidates by their last sweep slot
  std::vector<std::uint32_t> newcomers_;    // candidates without one
  std::vector<std::uint32_t> bearers_;      // candidates bearing a heard tag, listed by gather()
  std::vector<Listening> listening_;  // everything first, then each tag as first met; all kept
  const std::string* last_group_tag_ = nullptr;  // the tag group_of() found last, and where
  std::size_t last_group_ = 0;
  std::vector<Pair> next_resting_;
  std::vector<Pair> entered_;
};

}  // namespace trackpaws
