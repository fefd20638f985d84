// A child's cached world values after a run of changes, some only moves, some turns, rescales or
// changes above it: each time to the bit what a fresh chain with the same locals works out. A move
// keeps the turned columns it made before; a turn or a change above must not.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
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

// The objects stay in the scene after the call. The test calls this once for the kept chain,
// through the scene's builder, and once more for each change to get a chain with nothing cached.
Chain make_chain(Scene& scene) {
  SceneObject& parent = scene.create_object("Parent");
  return {&parent, &scene.create_object("Child", &parent)};
}

// Takes over the three local values and nothing else: the parent is left to the caller, and no
// cached world value comes along.
void copy_locals(const SceneObject& from, SceneObject& to) {
  to.set_local_position(from.local_position());
  to.set_local_rotation(from.local_rotation());
  to.set_local_scale(from.local_scale());
}

// Moves an object along one of its parent's axes, leaving the other two coordinates as they are.
void shift(SceneObject& object, int axis, float by) {
  // For example, shift(child, 2, 0.125f) on a child at {1.5, -2, 7.25} puts it at {1.5, -2,
  // 7.375}. The whole vector goes back through set_local_position(), so the object learns of the
  // change.
  glm::vec3 position = object.local_position();
  position[axis] += by;
  object.set_local_position(position);
}

// One step of a run: apply works on the chain as the steps before have left it, so the order of
// the table is part of the test.
struct Change {
  const char* what;
  std::function<void(Chain&)> apply;
};

TEST(SceneObjectWorld, CachedValuesMatchAFreshChainAfterEachChange) {
  // A turn and a rescale are each followed by a plain move of the child. That move may reuse the
  // turned columns, but they must be the ones made after the turn or rescale, not those kept from
  // an earlier move.
  const std::vector<Change> changes = {
      {"first look", [](Chain&) {}},
      {"child moved",
       [](Chain& c) {
         c.child->set_local_position({1.5f, -2.0f, 7.25f});
       }},
      {"child moved again", [](Chain& c) { shift(*c.child, 2, 0.125f); }},
      {"child turned",
       [](Chain& c) {
         c.child->set_local_rotation(rotation_from_euler({10, 200, 30}));
       }},
      {"child moved after the turn", [](Chain& c) { shift(*c.child, 0, -3.0f); }},
      {"child rescaled",
       [](Chain& c) {
         c.child->set_local_scale({2.0f, 0.5f, 1.0f});
       }},
      {"child moved after the rescale", [](Chain& c) { shift(*c.child, 1, 1.0f); }},
      {"parent moved",
       [](Chain& c) {
         c.parent->set_local_position({-4.0f, 0.0f, 9.0f});
       }},
      {"parent turned",
       [](Chain& c) {
         c.parent->set_local_rotation(rotation_from_euler({0, 75, 5}));
       }},
      {"child moved under the turned parent",
       [](Chain& c) {
         c.child->set_local_position({0.0f, 0.5f, -1.0f});
       }},
      {"parent rescaled and child moved",
       [](Chain& c) {
         // Both changes fall between two looks, so the cache sees them at once. The child's own
         // change is merely a move, and taking the shortcut for moves here would miss the parent's
         // new scale.
         c.parent->set_local_scale({1.5f, 1.5f, 3.0f});
         shift(*c.child, 0, 0.5f);
       }},
      {"child taken out of its parent", [](Chain& c) { c.child->set_parent(nullptr); }},
      {"child moved with no parent", [](Chain& c) { shift(*c.child, 2, -2.0f); }},
      {"child put back and moved",
       [](Chain& c) {
         // Going back under a turned and rescaled parent is a change above the child, so the
         // columns worked out while it had no parent must not be reused, even though a move
         // follows straight away.
         c.child->set_parent(c.parent);
         shift(*c.child, 2, 2.0f);
       }},
  };
  Runtime rt;
  rt.scenes().register_scene("Room", [](Scene& scene) { make_chain(scene); });
  rt.scenes().load("Room");
  rt.frame(1.0 / 60);
  Scene& scene = *rt.scenes().current();
  // Looked up once, before the loop fills the scene with more objects of the same two names.
  Chain kept{rt.scenes().find("Parent"), rt.scenes().find("Child")};
  // Turned from the start, so that even the first look has a real product to work out and a child
  // that ignored its parent would be noticed.
  kept.parent->set_local_rotation(rotation_from_euler({0, 30, 0}));
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(kept);
    Chain fresh = make_chain(scene);
    copy_locals(*kept.parent, *fresh.parent);
    copy_locals(*kept.child, *fresh.child);
    // make_chain() always puts the child under the parent, so the fresh chain is taken apart to
    // match. The locals were copied before this, which relies on set_parent() leaving them as they
    // are.
    if (!kept.child->parent()) fresh.child->set_parent(nullptr);
    // No tolerance: the cached path has to end in the very same floats as the full one. Since no
    // frame runs between the change and this look, the setters alone must be enough to make the
    // cache notice.
    EXPECT_TRUE(same_bits(kept.child->world_matrix(), fresh.child->world_matrix()));
    EXPECT_TRUE(same_bits(kept.child->rotation(), fresh.child->rotation()));
    EXPECT_TRUE(same_bits(kept.child->inverse_world_matrix(), fresh.child->inverse_world_matrix()));
  }
}

// A tree four deep with a second branch: Root > Arm > Hand > Paw, and Root > Tail.
struct Tree {
  // The tests fill a Tree with braces in this order, root first. all() has another order, paw,
  // hand, arm, tail, root, and that is the one that indices into its results follow.
  SceneObject* root = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* hand = nullptr;
  SceneObject* paw = nullptr;
  SceneObject* tail = nullptr;
  // Deepest first, so a look at the paw works out the chain above it before its parents are
  // asked themselves.
  std::vector<SceneObject*> all() const { return {paw, hand, arm, tail, root}; }
};

Tree make_tree(Scene& scene) {
  Tree t;
  t.root = &scene.create_object("Root");
  t.arm = &scene.create_object("Arm", t.root);
  t.hand = &scene.create_object("Hand", t.arm);
  t.paw = &scene.create_object("Paw", t.hand);
  t.tail = &scene.create_object("Tail", t.root);
  // Each of the five objects gets one local value that isn't the default, so a level left out of
  // the chain shows up in the world values below it.
  t.root->set_local_rotation(rotation_from_euler({0, 30, 0}));
  t.arm->set_local_position({1.0f, 2.0f, 0.5f});
  t.hand->set_local_rotation(rotation_from_euler({15, 0, 40}));
  t.paw->set_local_position({0.0f, -0.5f, 1.25f});
  t.tail->set_local_position({0.0f, 0.0f, -2.0f});
  return t;
}

// A tree made afresh with the same locals and the same parents, never asked before.
std::vector<SceneObject*> fresh_copy(Scene& scene, const std::vector<SceneObject*>& kept) {
  // Works in two passes because children may come before their parents in the list: the paw is
  // first, and its parent's copy doesn't exist yet when the paw's is made. The first pass makes
  // all the copies without parents, the second links them by index.
  std::vector<SceneObject*> fresh;
  for (const SceneObject* k : kept) {
    SceneObject& f = scene.create_object(k->name());
    copy_locals(*k, f);
    fresh.push_back(&f);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (std::size_t j = 0; j < kept.size(); ++j) {
      // An object without a parent matches nothing and stays at the top. A parent missing from the
      // list would be dropped in the same way, so the list has to hold the whole tree.
      if (kept[i]->parent() == kept[j]) fresh[i]->set_parent(fresh[j]);
    }
  }
  return fresh;
}

struct TreeChange {
  const char* what;
  std::function<void(Tree&)> apply;
};

TEST(SceneObjectWorld, AChangeAtAnyDepthReachesEveryDescendantThroughFrames) {
  // The steps build on each other. Besides local changes they use setters that take world values
  // and moves from one parent to another, so the path by which a change comes down to an object
  // differs from step to step.
  const std::vector<TreeChange> changes = {
      {"first look", [](Tree&) {}},
      {"paw moved",
       [](Tree& t) {
         t.paw->set_local_position({0.5f, 0.5f, 0.5f});
       }},
      {"root moved after the paw was asked",
       [](Tree& t) {
         t.root->set_local_position({-3.0f, 1.0f, 8.0f});
       }},
      {"arm turned",
       [](Tree& t) {
         t.arm->set_local_rotation(rotation_from_euler({5, 80, 0}));
       }},
      {"hand rescaled",
       [](Tree& t) {
         t.hand->set_local_scale({2.0f, 1.0f, 0.5f});
       }},
      {"root turned and the paw moved",
       [](Tree& t) {
         t.root->set_local_rotation(rotation_from_euler({0, -45, 10}));
         shift(*t.paw, 1, 0.75f);
       }},
      {"root rescaled",
       [](Tree& t) {
         t.root->set_local_scale({1.5f, 1.5f, 1.5f});
       }},
      {"arm placed in the world",
       [](Tree& t) {
         // A world pose is turned into locals through the root, which by now is moved, turned and
         // rescaled. The fresh tree copies those locals, so this checks that the caches agree with
         // them, not that the arm landed where it was asked to.
         t.arm->set_pose({4.0f, 0.0f, -1.0f}, rotation_from_euler({0, 120, 0}));
       }},
      {"hand moved in the world",
       [](Tree& t) {
         t.hand->set_position({2.0f, 3.0f, 4.0f});
       }},
      {"hand turned in the world",
       [](Tree& t) {
         t.hand->set_rotation(rotation_from_euler({30, 0, 0}));
       }},
      {"paw put under the tail", [](Tree& t) { t.paw->set_parent(t.tail); }},
      {"arm moved, which the paw no longer follows", [](Tree& t) { shift(*t.arm, 0, 2.0f); }},
      {"tail turned, which the paw now follows",
       [](Tree& t) {
         t.tail->set_local_rotation(rotation_from_euler({0, 0, 90}));
       }},
      {"hand taken out of the tree", [](Tree& t) { t.hand->set_parent(nullptr); }},
      {"arm moved with the hand gone", [](Tree& t) { shift(*t.arm, 2, -1.0f); }},
      {"hand put under the paw and moved",
       [](Tree& t) {
         // The paw already hangs under the tail, so the chain is now Root > Tail > Paw > Hand: the
         // hand, once the paw's parent, has become its child, and all() asks the parent first
         // here.
         t.hand->set_parent(t.paw);
         shift(*t.hand, 0, 1.0f);
       }},
      {"root moved: it reaches the hand through the tail and the paw",
       [](Tree& t) { shift(*t.root, 1, -2.0f); }},
  };
  Runtime rt;
  rt.scenes().register_scene("Room", [](Scene& scene) { make_tree(scene); });
  rt.scenes().load("Room");
  rt.frame(1.0 / 60);
  Scene& scene = *rt.scenes().current();
  Tree kept{rt.scenes().find("Root"), rt.scenes().find("Arm"), rt.scenes().find("Hand"),
            rt.scenes().find("Paw"), rt.scenes().find("Tail")};
  for (const TreeChange& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(kept);
    // Unlike the test of the chain above, a whole frame runs between the change and the look, so
    // whatever the frame does with cached values is covered too.
    rt.frame(1.0 / 60);
    const std::vector<SceneObject*> fresh = fresh_copy(scene, kept.all());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      // fresh_copy() keeps the order of its input, so index i means the same object in both lists.
      const SceneObject& k = *kept.all()[i];
      SCOPED_TRACE(k.name());
      EXPECT_TRUE(same_bits(k.world_matrix(), fresh[i]->world_matrix()));
      EXPECT_TRUE(same_bits(k.rotation(), fresh[i]->rotation()));
      EXPECT_TRUE(same_bits(k.position(), fresh[i]->position()));
      EXPECT_TRUE(same_bits(k.inverse_world_matrix(), fresh[i]->inverse_world_matrix()));
    }
  }
}

TEST(SceneObjectWorld, VersionsGrowOnlyWhereSomethingMoved) {
  Runtime rt;
  rt.scenes().register_scene("Room", [](Scene& scene) { make_tree(scene); });
  rt.scenes().load("Room");
  rt.frame(1.0 / 60);
  Tree t{rt.scenes().find("Root"), rt.scenes().find("Arm"), rt.scenes().find("Hand"),
         rt.scenes().find("Paw"), rt.scenes().find("Tail")};
  // Gathers the versions in the order of all(), deepest first: index 0 is the paw and 4 the root.
  auto versions = [&] {
    std::vector<std::uint64_t> v;
    for (const SceneObject* o : t.all())
      v.push_back(o->world_version());
    return v;
  };
  rt.frame(1.0 / 60);
  const std::vector<std::uint64_t> first = versions();
  for (std::uint64_t v : first)
    EXPECT_GT(v, 0u);

  // Nothing moved: nothing worked out anew, at any depth.
  rt.frame(1.0 / 60);
  EXPECT_EQ(versions(), first);

  // A move of the arm: the arm, hand and paw change, the tail and the root do not.
  shift(*t.arm, 1, 1.0f);
  rt.frame(1.0 / 60);
  const std::vector<std::uint64_t> moved = versions();
  // Checked as greater, not as one more: the test asks that a version grows when its object's
  // world values change, not by how much.
  EXPECT_GT(moved[0], first[0]);  // paw
  EXPECT_GT(moved[1], first[1]);  // hand
  EXPECT_GT(moved[2], first[2]);  // arm
  EXPECT_EQ(moved[3], first[3]);  // tail
  EXPECT_EQ(moved[4], first[4]);  // root
}

// Groups that only hold others stand at the origin, unturned and unscaled: under them an object's
// world values are its locals, and it is placed in the world by its locals. A group that moves
// carries its children with it.
TEST(SceneObjectWorld, UnderGroupsAtTheOriginTheLocalsAreTheWorldValues) {
  Runtime rt;
  rt.scenes().register_scene("Room", [](Scene& scene) {
    // Runners and Dogs keep their default locals at first, which makes them groups that change
    // nothing for Husky two levels down.
    SceneObject& runners = scene.create_object("Runners");
    SceneObject& dogs = scene.create_object("Dogs", &runners);
    scene.create_object("Husky", &dogs);
    scene.create_object("Alone");
  });
  rt.scenes().load("Room");
  rt.frame(1.0 / 60);
  SceneObject& runners = *rt.scenes().find("Runners");
  SceneObject& husky = *rt.scenes().find("Husky");
  SceneObject& alone = *rt.scenes().find("Alone");  // the same locals with no parent at all
  for (SceneObject* o : {&husky, &alone}) {
    o->set_local_position({1.5f, -2.0f, 7.25f});
    o->set_local_rotation(rotation_from_euler({10, 200, 30}));
    o->set_local_scale({2.0f, 0.5f, 1.0f});
  }
  rt.frame(1.0 / 60);
  // Compared with ==, not within a tolerance: passing through the two groups must not cost even a
  // rounding step.
  EXPECT_EQ(husky.world_matrix(), alone.world_matrix());
  EXPECT_EQ(husky.rotation(), alone.rotation());
  EXPECT_EQ(husky.position(), glm::vec3(1.5f, -2.0f, 7.25f));

  const glm::vec3 at{0.0f, 0.25f, -12.5f};
  // The numbers run w, x, y, z. This one is not of unit length, 0.25 + 0.25 = 0.5 being its
  // squared length, so getting it back unchanged shows that nothing rescaled it on the way to the
  // locals.
  const glm::quat facing{0.5f, 0.0f, 0.5f, 0.0f};
  husky.set_pose(at, facing);
  EXPECT_EQ(husky.local_position(), at);
  EXPECT_EQ(husky.local_rotation(), facing);

  husky.set_local_position({1.0f, 2.0f, 3.0f});
  husky.set_local_rotation({1.0f, 0.0f, 0.0f, 0.0f});
  husky.set_local_scale({1.0f, 1.0f, 1.0f});
  // Runners has now left the origin, so locals and world values part: {1, 2, 3} + {10, 0, -4} =
  // {11, 2, -1}. Dogs still stands at its own origin and has to pass the move on.
  runners.set_local_position({10.0f, 0.0f, -4.0f});
  rt.frame(1.0 / 60);
  EXPECT_EQ(husky.position(), glm::vec3(11.0f, 2.0f, -1.0f));
  husky.set_position({0.0f, 0.0f, 0.0f});
  // The way back subtracts the group's place: {0, 0, 0} - {10, 0, -4} = {-10, 0, 4}.
  EXPECT_EQ(husky.local_position(), glm::vec3(-10.0f, 0.0f, 4.0f));
}

}  // namespace
}  // namespace trackpaws::core_test
