#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <string>

#include <glm/common.hpp>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"

namespace trackpaws {

namespace {

bool boxes_meet(glm::vec3 low_a, glm::vec3 high_a, glm::vec3 low_b, glm::vec3 high_b) {
  return low_a.x <= high_b.x && low_b.x <= high_a.x && low_a.y <= high_b.y && low_b.y <= high_a.y &&
         low_a.z <= high_b.z && low_b.z <= high_a.z;
}

}  // namespace

std::uint64_t PhysicsWorld::add(Collider& collider) {
  const std::uint64_t id = next_id_++;
  Body& body = bodies_.emplace_back();
  body.collider = &collider;
  body.id = id;
  return id;
}

void PhysicsWorld::remove(std::uint64_t id) {
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id,
                             [](const Body& b, std::uint64_t wanted) { return b.id < wanted; });
  if (it != bodies_.end() && it->id == id && it->collider) {
    it->collider = nullptr;
    ++left_;
  }
}

Collider* PhysicsWorld::collider(std::uint64_t id) const {
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id,
                             [](const Body& b, std::uint64_t wanted) { return b.id < wanted; });
  return it != bodies_.end() && it->id == id ? it->collider : nullptr;
}

void PhysicsWorld::step() {
  const bool some_left = left_ > 0;
  if (some_left) {
    std::erase_if(bodies_, [](const Body& b) { return b.collider == nullptr; });
    left_ = 0;
  }
  // The same bodies as the last step, none moved or changed: every pair stays as it was, and
  // nothing begins to overlap. A race holds still so after time is up, while paused, and in the
  // intro once the runners are in the box.
  const bool same_bodies = !some_left && candidates_.size() == bodies_.size();
  if (same_bodies && all_at_rest()) return;
  const Gathered gathered = gather();
  if (same_bodies && candidates_.size() == bodies_.size() && !gathered.some_changed) return;
  next_resting_.clear();
  entered_.clear();
  find_contacts(gathered);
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

// Whether every body is as the last step saw it: its shape usable and of the same version, its
// trigger the same. Each centre is noted again, as gathering would: a zero may have turned its
// sign. The first body found changed ends the look, and gathering asks its collider again.
bool PhysicsWorld::all_at_rest() {
  for (Body& body : bodies_) {
    const Collider& collider = *body.collider;
    const ShapePose* shape = collider.usable_world_shape();
    if (!shape || !body.stepped || body.shape_version != collider.shape_version() ||
        body.trigger != collider.isTrigger) {
      return false;
    }
    body.centre = shape->centre;
  }
  return true;
}

PhysicsWorld::Gathered PhysicsWorld::gather() {
  // Kept from step to step and filled in place: making a candidate afresh, or copying one made up
  // elsewhere, costs more than writing its fields.
  candidates_.resize(bodies_.size());
  bearers_.clear();
  const std::size_t tags_before = heard_tags_.size();
  // Only a sweep asks for the box around them all.
  const bool sweeping = bodies_.size() > kFewBodies;
  Gathered gathered;
  // By pointer: neither list changes size meanwhile, and their sizes are not asked again.
  Body* const bodies = bodies_.data();
  const auto count = static_cast<std::uint32_t>(bodies_.size());
  Candidate* const candidates = candidates_.data();
  std::uint32_t taken = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Body& body = bodies[i];
    const Collider& collider = *body.collider;
    const ShapePose* usable = collider.usable_world_shape();
    if (!usable) {
      report_unusable(body);
      body.stepped = false;
      body.sweep_slot = kNoSlot;
      continue;
    }
    const ShapePose& shape = *usable;
    Candidate& c = candidates[taken];
    c.body = i;
    c.shape = &shape;
    c.motion = body.stepped ? shape.centre - body.centre : glm::vec3(0.0f);
    const glm::vec3 reach = bounds_half_size(shape);
    const glm::vec3 start = shape.centre - c.motion;
    c.low = glm::min(start, shape.centre) - reach;
    c.high = glm::max(start, shape.centre) + reach;
    c.trigger = collider.isTrigger;
    const std::uint64_t shape_version = collider.shape_version();
    c.changed = !body.stepped || body.shape_version != shape_version || body.trigger != c.trigger;
    // Seen now, for the next step to compare with; the centre even when only a zero turned its
    // sign.
    body.centre = shape.centre;
    body.shape_version = shape_version;
    body.trigger = c.trigger;
    body.stepped = true;
    gathered.some_changed = gathered.some_changed || c.changed;
    if (sweeping) {
      gathered.low = glm::min(gathered.low, c.low);
      gathered.high = glm::max(gathered.high, c.high);
    }
    c.heard_tag_borne = heard_tag_borne(body, collider.object());
    c.hearing = body.hearing;
    if (c.heard_tag_borne) bearers_.push_back(taken);
    ++taken;
  }
  candidates_.resize(taken);
  // A tag first heard this step is looked for on the bodies gathered before it was.
  if (heard_tags_.size() != tags_before) {
    bearers_.clear();
    for (std::uint32_t j = 0; j < taken; ++j) {
      Candidate& c = candidates_[j];
      Body& body = bodies_[c.body];
      c.heard_tag_borne = heard_tag_borne(body, body.collider->object());
      if (c.heard_tag_borne) bearers_.push_back(j);
    }
  }
  return gathered;
}

const std::string* PhysicsWorld::heard_tag_borne(Body& body, const SceneObject& object) {
  const Scene& scene = object.scene();
  if (body.borne_in != &scene || body.borne_layout != scene.layout_version() ||
      body.borne_among != heard_tags_.size()) {
    look_for_heard_tag(body, object);
  }
  return body.heard_tag_borne;
}

// Apart from the look above, which runs for every body on every step and so stays small. What the
// object hears is noted here too: a component joining it changes its scene's layout.
[[gnu::noinline]] void PhysicsWorld::look_for_heard_tag(Body& body, const SceneObject& object) {
  // Components join an object but never leave it on their own, so a count tells a change.
  if (body.heard_components != object.components().size()) {
    body.hearing = hearing_of(object);
    body.heard_components = static_cast<std::uint32_t>(object.components().size());
  }
  body.borne_in = &object.scene();
  body.borne_layout = object.scene().layout_version();
  body.borne_among = static_cast<std::uint32_t>(heard_tags_.size());
  const auto found = std::find_if(heard_tags_.begin(), heard_tags_.end(),
                                  [&](const auto& heard) { return *heard == object.tag(); });
  body.heard_tag_borne = found == heard_tags_.end() ? nullptr : found->get();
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
  if (hearing.tag) hearing.tag = &interned(*hearing.tag);
  return hearing;
}

// One text per heard tag, so that listeners of a tag are told apart from the others by address.
const std::string& PhysicsWorld::interned(const std::string& tag) {
  for (const auto& known : heard_tags_) {
    if (*known == tag) return *known;
  }
  return *heard_tags_.emplace_back(std::make_unique<const std::string>(tag));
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

// Sweep and prune along the widest axis: only boxes that meet there are compared, and only in
// pairs where one side hears the other. A handful of bodies is cheaper to pair directly.
void PhysicsWorld::find_contacts(const Gathered& gathered) {
  if (candidates_.empty()) return;
  if (candidates_.size() <= kFewBodies) {
    meet_directly();
    return;
  }
  const int axis = widest_axis(gathered);
  order_sweep(axis);
  group_listeners();
  for (std::size_t group = 0; group < listening_.size(); ++group)
    pair_up(group);
}

// Each listener against every body it hears; a pair whose sides hear each other is met once,
// from its first side. A listener of one tag looks only at the bodies that bear a heard tag.
void PhysicsWorld::meet_directly() {
  // The sweep order goes stale meanwhile: the next sweep sorts from scratch.
  sweep_axis_ = -1;
  const Candidate* const all = candidates_.data();
  const std::size_t count = candidates_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Candidate& a = all[i];
    const auto meet = [&](std::size_t j) {
      const Candidate& b = all[j];
      if (j == i || !hears(a, b) || (j < i && hears(b, a))) return;
      if (boxes_meet(a.low, a.high, b.low, b.high)) test(a, b);
    };
    if (a.hearing.all) {
      for (std::size_t j = 0; j < count; ++j)
        meet(j);
    } else if (a.hearing.tag) {
      for (const std::uint32_t j : bearers_)
        meet(j);
    }
  }
}

// The last step's order sorted again: bodies move little between frames, so an insertion sort
// does it in about one pass. A new axis starts from scratch.
void PhysicsWorld::order_sweep(int axis) {
  const bool kept = keep_sweep_order(axis);
  if (!kept) restart_sweep_order(axis);
  auto lower = [](const SweepKey& a, const SweepKey& b) { return a.low < b.low; };
  if (axis != sweep_axis_) {
    std::sort(keyed_.begin(), keyed_.end(), lower);
  } else {
    for (std::size_t i = 1; i < keyed_.size(); ++i) {
      for (std::size_t j = i; j > 0 && lower(keyed_[j], keyed_[j - 1]); --j)
        std::swap(keyed_[j], keyed_[j - 1]);
    }
  }
  sweep_axis_ = axis;
  // Every candidate gets its slot here; a body that is not one lost its slot in gather(). In a
  // kept order only the few that moved need it written.
  for (std::uint32_t rank = 0; rank < keyed_.size(); ++rank) {
    const std::uint32_t i = keyed_[rank].candidate;
    if (kept && sweep_order_[rank] == i) continue;
    sweep_order_[rank] = i;
    bodies_[candidates_[i].body].sweep_slot = rank;
  }
}

// When the last step's order holds exactly this step's candidates, each at the index it had
// then, along the same axis: its ends are brought up to date where they stand, and true.
bool PhysicsWorld::keep_sweep_order(int axis) {
  if (axis != sweep_axis_ || keyed_.size() != candidates_.size()) return false;
  for (std::uint32_t i = 0; i < candidates_.size(); ++i) {
    const Candidate& c = candidates_[i];
    const std::uint32_t slot = bodies_[c.body].sweep_slot;
    if (slot >= keyed_.size() || keyed_[slot].candidate != i) return false;
    keyed_[slot].low = c.low[axis];
    keyed_[slot].high = c.high[axis];
  }
  return true;
}

// The last step's order, newcomers at the end, as (ends, candidate) side by side: the sort then
// reads one small list instead of reaching into a candidate for every compare.
void PhysicsWorld::restart_sweep_order(int axis) {
  by_slot_.assign(sweep_order_.size(), kNoSlot);
  newcomers_.clear();
  for (std::uint32_t i = 0; i < candidates_.size(); ++i) {
    const std::uint32_t slot = bodies_[candidates_[i].body].sweep_slot;
    if (slot < by_slot_.size() && by_slot_[slot] == kNoSlot) {
      by_slot_[slot] = i;
    } else {
      newcomers_.push_back(i);
    }
  }
  sweep_order_.clear();
  std::copy_if(by_slot_.begin(), by_slot_.end(), std::back_inserter(sweep_order_),
               [](std::uint32_t i) { return i != kNoSlot; });
  sweep_order_.insert(sweep_order_.end(), newcomers_.begin(), newcomers_.end());
  keyed_.clear();
  for (const std::uint32_t i : sweep_order_)
    keyed_.push_back({candidates_[i].low[axis], candidates_[i].high[axis], i});
}

// Who listens for whom, by sweep rank: one group hears everything, one more per heard tag.
void PhysicsWorld::group_listeners() {
  // The group that hears everything comes first, and stays.
  if (listening_.empty()) listening_.push_back(Listening{true, nullptr, {}, {}});
  for (Listening& group : listening_) {
    group.listeners.clear();
    group.heard.clear();
  }
  for (std::uint32_t rank = 0; rank < sweep_order_.size(); ++rank) {
    const Candidate& c = candidates_[sweep_order_[rank]];
    if (c.hearing.all) listening_.front().listeners.push_back(rank);
    if (c.hearing.tag) group_of(*c.hearing.tag).listeners.push_back(rank);
    if (c.heard_tag_borne) group_of(*c.heard_tag_borne).heard.push_back(rank);
  }
  std::vector<std::uint32_t>& everybody = listening_.front().heard;
  if (!listening_.front().listeners.empty()) {
    everybody.resize(sweep_order_.size());
    std::iota(everybody.begin(), everybody.end(), 0);
  }
}

// There are only a few groups, and each is kept once made.
void PhysicsWorld::find_group(const std::string& tag) {
  last_group_tag_ = &tag;
  for (last_group_ = 1; last_group_ < listening_.size(); ++last_group_) {
    if (listening_[last_group_].tag == &tag) return;
  }
  listening_.push_back(Listening{false, &tag, {}, {}});
}

// Every pair of a listener of the group and a body it hears whose boxes meet. Both lists go up in
// rank, so each side scans forward from itself in the other list. A pair may be met through both
// its sides or through more than one group: it is tested from the first that meets it. Their
// order does not matter, as what the tests find is sorted.
void PhysicsWorld::pair_up(std::size_t group) {
  const Listening& listening = listening_[group];
  if (listening.listeners.empty()) return;
  auto scan = [&](const std::vector<std::uint32_t>& these, const std::vector<std::uint32_t>& those,
                  bool from_listeners) {
    std::size_t first = 0;
    for (std::uint32_t at : these) {
      while (first < those.size() && those[first] <= at)
        ++first;
      if (first == those.size()) return;  // none ranks above this or any later one
      const float high = keyed_[at].high;
      const Candidate& a = candidates_[sweep_order_[at]];
      for (std::size_t k = first; k < those.size(); ++k) {
        if (keyed_[those[k]].low > high) break;
        const Candidate& b = candidates_[sweep_order_[those[k]]];
        if (boxes_meet(a.low, a.high, b.low, b.high) && met_first_in(group, a, b, from_listeners))
          test(a, b);
      }
    }
  };
  scan(listening.listeners, listening.heard, true);
  scan(listening.heard, listening.listeners, false);
}

// Whether the pair, its lower rank first, is met first by this group and side: no group before
// meets it from either side, and from the heard side the listeners' side has not met it already.
bool PhysicsWorld::met_first_in(std::size_t group, const Candidate& lower, const Candidate& higher,
                                bool from_listeners) const {
  for (std::size_t earlier = 0; earlier < group; ++earlier) {
    if (listening_[earlier].joins(lower, higher) || listening_[earlier].joins(higher, lower))
      return false;
  }
  return from_listeners || !listening_[group].joins(lower, higher);
}

bool PhysicsWorld::Listening::joins(const Candidate& listener, const Candidate& other) const {
  return (everything ? listener.hearing.all : listener.hearing.tag == tag) &&
         (everything || other.heard_tag_borne == tag);
}

void PhysicsWorld::test(const Candidate& a, const Candidate& b) {
  // Pairs that have not changed keep what the last step found.
  if (!a.changed && !b.changed) return;
  if (!a.trigger && !b.trigger) return;
  const Body& body_a = bodies_[a.body];
  const Body& body_b = bodies_[b.body];
  if (&body_a.collider->object() == &body_b.collider->object()) return;
  const Contact contact = sweep(*a.shape, a.motion, *b.shape, b.motion);
  const Pair pair{std::min(body_a.id, body_b.id), std::max(body_a.id, body_b.id)};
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

// The axis along which the swept boxes spread the most.
int PhysicsWorld::widest_axis(const Gathered& gathered) {
  const glm::vec3 spread = gathered.high - gathered.low;
  if (spread.x >= spread.y && spread.x >= spread.z) return 0;
  return spread.y >= spread.z ? 1 : 2;
}

const PhysicsWorld::Candidate* PhysicsWorld::candidate(std::uint64_t id) const {
  auto it = std::lower_bound(
      candidates_.begin(), candidates_.end(), id,
      [this](const Candidate& c, std::uint64_t wanted) { return bodies_[c.body].id < wanted; });
  return it != candidates_.end() && bodies_[it->body].id == id ? &*it : nullptr;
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
