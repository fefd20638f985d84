#include "platform/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "platform/core/runtime.h"
#include "platform/physics/collider.h"

namespace trackpaws {

namespace {

bool boxes_meet(const glm::vec3& low_a, const glm::vec3& high_a, const glm::vec3& low_b,
                const glm::vec3& high_b) {
  return glm::all(glm::lessThanEqual(low_a, high_b)) && glm::all(glm::lessThanEqual(low_b, high_a));
}

}  // namespace

std::uint64_t PhysicsWorld::add(Collider& collider) {
  const std::uint64_t id = next_id_++;
  bodies_.push_back({.collider = &collider, .id = id});
  return id;
}

void PhysicsWorld::remove(std::uint64_t id) {
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id,
                             [](const Body& b, std::uint64_t wanted) { return b.id < wanted; });
  if (it != bodies_.end() && it->id == id && it->collider) {
    it->collider = nullptr;
    some_left_ = true;
  }
}

Collider* PhysicsWorld::collider(std::uint64_t id) const {
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id,
                             [](const Body& b, std::uint64_t wanted) { return b.id < wanted; });
  return it != bodies_.end() && it->id == id ? it->collider : nullptr;
}

void PhysicsWorld::step() {
  const bool some_left = std::exchange(some_left_, false);
  if (some_left) std::erase_if(bodies_, [](const Body& b) { return b.collider == nullptr; });
  const std::size_t candidates_before = candidates_.size();
  const bool some_changed = gather();
  // Nothing came, left, moved or changed: every pair stays as it was, and nothing begins to
  // overlap. A race holds still so after time is up, while paused, and in the box.
  if (!some_left && !some_changed && candidates_.size() == candidates_before) return;
  next_resting_.clear();
  entered_.clear();
  pair_and_test();
  keep_unchanged_pairs();
  std::sort(next_resting_.begin(), next_resting_.end());
  std::sort(entered_.begin(), entered_.end());
  resting_.swap(next_resting_);
  // Handlers may switch colliders on and off, so each side is looked up again before it hears.
  for (const Pair& pair : entered_) {
    tell(pair.first, pair.second);
    tell(pair.second, pair.first);
  }
}

bool PhysicsWorld::gather() {
  candidates_.clear();
  bool some_changed = false;
  for (Body& body : bodies_) {
    const Collider& collider = *body.collider;
    const ShapePose* shape = collider.usable_world_shape();
    if (!shape) {
      report_unusable(body);
      body.stepped = false;
      continue;
    }
    Candidate& c = candidates_.emplace_back();
    c.body = &body;
    c.shape = shape;
    c.motion = body.stepped ? shape->centre - body.centre : glm::vec3(0.0f);
    const glm::vec3 reach = bounds_half_size(*shape);
    const glm::vec3 start = shape->centre - c.motion;
    c.low = glm::min(start, shape->centre) - reach;
    c.high = glm::max(start, shape->centre) + reach;
    c.trigger = collider.isTrigger;
    c.changed = !body.stepped || body.shape_version != collider.shape_version() ||
                body.trigger != c.trigger;
    c.hearing = hearing_of(collider.object());
    c.tag = &collider.object().tag();
    some_changed = some_changed || c.changed;
    // Seen now, for the next step to compare with.
    body.centre = shape->centre;
    body.shape_version = collider.shape_version();
    body.trigger = c.trigger;
    body.stepped = true;
  }
  return some_changed;
}

// An object whose components listen for two different tags is taken to hear everything.
PhysicsWorld::Hearing PhysicsWorld::hearing_of(const SceneObject& object) {
  Hearing hearing;
  for (const auto& component : object.components()) {
    const std::string* tag = component->heard_tag();
    if (component->hears_every_trigger() || (tag && hearing.tag && *tag != *hearing.tag)) {
      return {true, nullptr};
    }
    if (tag) hearing.tag = tag;
  }
  return hearing;
}

bool PhysicsWorld::hears(const Candidate& listener, const Candidate& other) {
  return listener.hearing.all || (listener.hearing.tag && *listener.hearing.tag == *other.tag);
}

// A shape that cannot be tested is left out, and logged once each time it takes part.
void PhysicsWorld::report_unusable(Body& body) {
  if (body.reported) return;
  body.reported = true;
  std::string problem = body.collider->shape_problem();
  if (problem.empty()) problem = "its place in the world is not finite";
  runtime_.log().write(body.collider->type_name() + " on \"" + body.collider->object().path() +
                       "\" is left out of physics: " + problem);
}

// Every pair whose boxes meet and one side of which hears the other, tested once with a side
// that hears first: the one gathered first when both do. Such a pair has a side that hears
// every body or bears a tag listened for: each of those is met with all the others.
void PhysicsWorld::pair_and_test() {
  find_heard_ones();
  for (const std::size_t i : heard_ones_) {
    for (std::size_t j = 0; j < candidates_.size(); ++j) {
      // A pair of two heard ones is met from its first.
      if (j == i || (j < i && candidates_[j].heard)) continue;
      const Candidate& a = candidates_[std::min(i, j)];
      const Candidate& b = candidates_[std::max(i, j)];
      if (!boxes_meet(a.low, a.high, b.low, b.high)) continue;
      if (hears(a, b)) {
        test(a, b);
      } else if (hears(b, a)) {
        test(b, a);
      }
    }
  }
}

// The candidates that hear every body or bear a tag that one of them listens for.
void PhysicsWorld::find_heard_ones() {
  heard_tags_.clear();
  for (const Candidate& c : candidates_) {
    if (c.hearing.tag && std::find_if(heard_tags_.begin(), heard_tags_.end(), [&](const auto* t) {
                           return *t == *c.hearing.tag;
                         }) == heard_tags_.end()) {
      heard_tags_.push_back(c.hearing.tag);
    }
  }
  heard_ones_.clear();
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    Candidate& c = candidates_[i];
    c.heard = c.hearing.all || std::any_of(heard_tags_.begin(), heard_tags_.end(),
                                           [&](const auto* t) { return *t == *c.tag; });
    if (c.heard) heard_ones_.push_back(i);
  }
}

void PhysicsWorld::test(const Candidate& a, const Candidate& b) {
  // Pairs that have not changed keep what the last step found.
  if (!a.changed && !b.changed) return;
  if (!a.trigger && !b.trigger) return;
  if (&a.body->collider->object() == &b.body->collider->object()) return;
  const Contact contact = sweep(*a.shape, a.motion, *b.shape, b.motion);
  const Pair pair{std::min(a.body->id, b.body->id), std::max(a.body->id, b.body->id)};
  if (contact.resting) next_resting_.push_back(pair);
  if (contact.touched && !std::binary_search(resting_.begin(), resting_.end(), pair)) {
    entered_.push_back(pair);
  }
}

void PhysicsWorld::keep_unchanged_pairs() {
  for (const Pair& pair : resting_) {
    const Candidate* a = candidate(pair.first);
    const Candidate* b = candidate(pair.second);
    if (a && b && !a->changed && !b->changed) next_resting_.push_back(pair);
  }
}

const PhysicsWorld::Candidate* PhysicsWorld::candidate(std::uint64_t id) const {
  auto it = std::lower_bound(
      candidates_.begin(), candidates_.end(), id,
      [](const Candidate& c, std::uint64_t wanted) { return c.body->id < wanted; });
  return it != candidates_.end() && it->body->id == id ? &*it : nullptr;
}

// Every component of the receiver's object hears, while both colliders still take part.
void PhysicsWorld::tell(std::uint64_t receiver, std::uint64_t other) {
  for (std::size_t i = 0;; ++i) {
    Collider* to = collider(receiver);
    Collider* from = collider(other);
    if (!to || !from || i >= to->object().components().size()) return;
    to->object().components()[i]->on_trigger_entered(*from);
  }
}

}  // namespace trackpaws
