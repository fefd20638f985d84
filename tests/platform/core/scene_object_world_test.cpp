// A child's cached world values after a run of changes, some only moves, some turns, rescales or
// changes above it: each time to the bit what a fresh chain with the same locals works out. A move
// keeps the turned columns it made before; a turn or a change above must not.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
#include "platform/core/scene.h"

namespace trackpaws::core_test {
namespace {

struct Chain {
  SceneObject* parent = nullptr;
  SceneObject* child = nullptr;
};

Chain make_chain(Scene& scene) {
  SceneObject& parent = scene.create_object("Parent");
  return {&parent, &scene.create_object("Child", &parent)};
}

void copy_locals(const SceneObject& from, SceneObject& to) {
  to.local_position = from.local_position;
  to.local_rotation = from.local_rotation;
  to.local_scale = from.local_scale;
}

struct Change {
  const char* what;
  std::function<void(Chain&)> apply;
};

TEST(SceneObjectWorld, CachedValuesMatchAFreshChainAfterEachChange) {
  const std::vector<Change> changes = {
      {"first look", [](Chain&) {}},
      {"child moved",
       [](Chain& c) {
         c.child->local_position = {1.5f, -2.0f, 7.25f};
       }},
      {"child moved again", [](Chain& c) { c.child->local_position.z += 0.125f; }},
      {"child turned",
       [](Chain& c) {
         c.child->local_rotation = rotation_from_euler({10, 200, 30});
       }},
      {"child moved after the turn", [](Chain& c) { c.child->local_position.x -= 3.0f; }},
      {"child rescaled",
       [](Chain& c) {
         c.child->local_scale = {2.0f, 0.5f, 1.0f};
       }},
      {"child moved after the rescale", [](Chain& c) { c.child->local_position.y += 1.0f; }},
      {"parent moved",
       [](Chain& c) {
         c.parent->local_position = {-4.0f, 0.0f, 9.0f};
       }},
      {"parent turned",
       [](Chain& c) {
         c.parent->local_rotation = rotation_from_euler({0, 75, 5});
       }},
      {"child moved under the turned parent",
       [](Chain& c) {
         c.child->local_position = {0.0f, 0.5f, -1.0f};
       }},
      {"parent rescaled and child moved",
       [](Chain& c) {
         c.parent->local_scale = {1.5f, 1.5f, 3.0f};
         c.child->local_position.x += 0.5f;
       }},
      {"child taken out of its parent", [](Chain& c) { c.child->set_parent(nullptr); }},
      {"child moved with no parent", [](Chain& c) { c.child->local_position.z -= 2.0f; }},
      {"child put back and moved",
       [](Chain& c) {
         c.child->set_parent(c.parent);
         c.child->local_position.z += 2.0f;
       }},
  };
  Runtime rt;
  rt.scenes().register_scene("Room", [](Scene& scene) { make_chain(scene); });
  rt.scenes().load("Room");
  rt.frame(1.0 / 60);
  Scene& scene = *rt.scenes().current();
  Chain kept{rt.scenes().find("Parent"), rt.scenes().find("Child")};
  kept.parent->local_rotation = rotation_from_euler({0, 30, 0});
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(kept);
    Chain fresh = make_chain(scene);
    copy_locals(*kept.parent, *fresh.parent);
    copy_locals(*kept.child, *fresh.child);
    if (!kept.child->parent()) fresh.child->set_parent(nullptr);
    EXPECT_TRUE(same_bits(kept.child->world_matrix(), fresh.child->world_matrix()));
    EXPECT_TRUE(same_bits(kept.child->rotation(), fresh.child->rotation()));
    EXPECT_TRUE(same_bits(kept.child->inverse_world_matrix(), fresh.child->inverse_world_matrix()));
  }
}

}  // namespace
}  // namespace trackpaws::core_test
