// Tests of the components' lifecycle order.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAreArray;

// Scene order: Start (2 probes), Steward, Gate (inactive) with child Latch, Board with a
// disabled probe.
struct Paddock {
  // Only registers the scene. The pointers stay null until a frame after load() runs the builder,
  // and the builder writes through this, so a Paddock must stay where it was built.
  Paddock() {
    rt.scenes().register_scene("Paddock", [this](Scene& scene) {
      start = &scene.create_object("Start");
      start_a = &start->add_component<Probe>("a");
      start->add_component<Probe>("b");
      steward = &scene.create_object("Steward").add_component<Probe>("s");
      gate = &scene.create_object("Gate");
      // Switched off before its probe is added. Gate.g and Latch.l are not even created at scene
      // start; their created hook waits for the first activation.
      gate->set_active(false);
      gate->add_component<Probe>("g");
      latch = &scene.create_object("Latch", gate);
      latch->add_component<Probe>("l");
      board = &scene.create_object("Board");
      board_off = &board->add_component<Probe>("off");
      // A disabled component on an active object differs from one on an inactive object: Board.off
      // is created with the scene, and only its activation and start wait.
      board_off->set_enabled(false);
      board->add_component<Probe>("on");
    });
  }

  Runtime rt;
  SceneObject* start = nullptr;
  Probe* start_a = nullptr;
  Probe* steward = nullptr;
  SceneObject* gate = nullptr;
  SceneObject* latch = nullptr;
  SceneObject* board = nullptr;
  Probe* board_off = nullptr;
};

struct Step {
  std::string what;
  std::function<void(Paddock&)> before_frame;
  std::vector<std::string> expected;  // the hooks of the action, then those of one frame
};

// One paddock runs through all the steps, so each expectation depends on the state the earlier
// steps left. A new step in the middle changes what the later ones see.
TEST(CoreLifecycle, HooksRunInOrderFrameByFrame) {
  const std::vector<Step> steps = {
      {"the scene starts: created then activated object by object, starts before ticks",
       [](Paddock& p) { p.rt.scenes().load("Paddock"); },
       {"frame", "Start.a created", "Start.b created", "Start.a activated", "Start.b activated",
        "Steward.s created", "Steward.s activated", "Board.off created", "Board.on created",
        "Board.on activated", "Start.a start", "Start.b start", "Steward.s start", "Board.on start",
        "Start.a tick", "Start.b tick", "Steward.s tick", "Board.on tick"}},
      {"a tick activates the gate and deactivates the start; new ones wait for the next frame",
       [](Paddock& p) {
         // Runs inside Steward's tick. Gate.g and Latch.l are created and activated on the spot
         // but get no tick in this frame, although Gate stands after Steward in the scene. Start
         // has ticked already, so it only loses its next ticks.
         p.steward->on_next_tick = [&p] {
           p.gate->set_active(true);
           p.start->set_active(false);
         };
       },
       {"frame", "Start.a tick", "Start.b tick", "Steward.s tick", "Gate.g created",
        "Gate.g activated", "Latch.l created", "Latch.l activated", "Start.a deactivated",
        "Start.b deactivated", "Board.on tick"}},
      {"the gate's components start before their first tick",
       [](Paddock&) {},
       {"frame", "Gate.g start", "Latch.l start", "Steward.s tick", "Gate.g tick", "Latch.l tick",
        "Board.on tick"}},
      {"a disabled component, once enabled, starts before its first tick",
       [](Paddock& p) { p.board_off->set_enabled(true); },
       {"Board.off activated", "frame", "Board.off start", "Steward.s tick", "Gate.g tick",
        "Latch.l tick", "Board.off tick", "Board.on tick"}},
      {"reactivated components are activated again but never started twice",
       [](Paddock& p) { p.start->set_active(true); },
       {"Start.a activated", "Start.b activated", "frame", "Start.a tick", "Start.b tick",
        "Steward.s tick", "Gate.g tick", "Latch.l tick", "Board.off tick", "Board.on tick"}},
      {"disabling and enabling a component, deactivating a parent with its child",
       [](Paddock& p) {
         // Both hooks run at once, outside a frame, so they stand before "frame" in the list.
         // Board.off has started before and gets no second start.
         p.board_off->set_enabled(false);
         p.board_off->set_enabled(true);
         // Latch goes down with its parent, after it, though its own switch stays on.
         p.gate->set_active(false);
       },
       {"Board.off deactivated", "Board.off activated", "Gate.g deactivated", "Latch.l deactivated",
        "frame", "Start.a tick", "Start.b tick", "Steward.s tick", "Board.off tick",
        "Board.on tick"}},
      {"a component added during a tick is created and activated at once, started next frame",
       [](Paddock& p) {
         // Gate is already inactive here, so switching Latch off gives no hook. It matters in the
         // next step, where Gate comes back and Latch must stay out.
         p.steward->on_next_tick = [&p] { p.latch->set_active(false); };
         // Start.a adds a component to its own object in the middle of the tick pass. The late
         // probe is created and activated before Start.b ticks; from the next frame it ticks last,
         // after Board.on, and not beside its object's other probes.
         p.start_a->on_next_tick = [&p] { p.start->add_component<Probe>("late"); };
       },
       {"frame", "Start.a tick", "Start.late created", "Start.late activated", "Start.b tick",
        "Steward.s tick", "Board.off tick", "Board.on tick"}},
      {"a parent activated over a child switched off itself leaves the child out",
       [](Paddock& p) { p.gate->set_active(true); },
       {"Gate.g activated", "frame", "Start.late start", "Start.a tick", "Start.b tick",
        "Steward.s tick", "Gate.g tick", "Board.off tick", "Board.on tick", "Start.late tick"}},
  };

  Paddock paddock;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Runs before play_frame writes "frame", so hooks caused directly by the action come ahead of
    // that mark and hooks of the frame come after it.
    step.before_frame(paddock);
    play_frame(paddock.rt);
    EXPECT_THAT(paddock.rt.state<Journal>().take(), ElementsAreArray(step.expected));
  }
  // Latch's own switch is off while its parent is active, so the missing Latch hooks come from the
  // child and not from Gate.
  EXPECT_FALSE(paddock.latch->active_in_hierarchy());
  EXPECT_TRUE(paddock.latch->parent()->active_in_hierarchy());
}

// Each case gets its own runtime and a chain of three objects, and compares both the active flags
// and the hooks that the leaf's probe receives.
TEST(CoreLifecycle, ObjectsAreActiveOnlyWhileTheyAndAllTheirParentsAre) {
  struct Case {
    bool root, middle, leaf;
  };
  const std::vector<Case> cases = {{true, true, true},    {false, true, true},
                                   {true, false, true},   {true, true, false},
                                   {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.root << c.middle << c.leaf);
    Runtime rt;
    SceneObject* objects[3] = {};
    rt.scenes().register_scene("Tree", [&](Scene& scene) {
      objects[0] = &scene.create_object("Root");
      objects[1] = &scene.create_object("Middle", objects[0]);
      objects[2] = &scene.create_object("Leaf", objects[1]);
      objects[2]->add_component<Probe>("p");
      // The switches are set after the probe is added, when the chain is still active. An inactive
      // case must journal only "frame", so hooks have to wait until the builder is done.
      objects[0]->set_active(c.root);
      objects[1]->set_active(c.middle);
      objects[2]->set_active(c.leaf);
    });
    rt.scenes().load("Tree");
    play_frame(rt);
    // One switch off anywhere in the chain is enough: true, false, true leaves the leaf inactive
    // although its own switch is on.
    const bool leaf_active = c.root && c.middle && c.leaf;
    EXPECT_EQ(objects[1]->active_in_hierarchy(), c.root && c.middle);
    EXPECT_EQ(objects[2]->active_in_hierarchy(), leaf_active);
    // The object's own switch keeps its value whatever its parents do.
    EXPECT_EQ(objects[2]->active_self(), c.leaf);
    const std::vector<std::string> running = {"frame", "Leaf.p created", "Leaf.p activated",
                                              "Leaf.p start", "Leaf.p tick"};
    EXPECT_THAT(rt.state<Journal>().take(),
                ElementsAreArray(leaf_active ? running : std::vector<std::string>{"frame"}));
  }
}

TEST(CoreLifecycle, ALoopOfParentsIsRefusedWithALogLine) {
  Runtime rt;
  rt.scenes().register_scene("Tree", [](Scene& scene) {
    SceneObject& root = scene.create_object("Root");
    // The inner call makes Branch under Root first, and its address then becomes Leaf's parent,
    // giving /Root/Branch/Leaf.
    scene.create_object("Leaf", &scene.create_object("Branch", &root));
  });
  rt.scenes().load("Tree");
  // The scene is built inside this frame, so current() and object_at() are asked only afterwards.
  play_frame(rt);
  Scene& scene = *rt.scenes().current();
  SceneObject& root = *scene.object_at("/Root");
  SceneObject& leaf = *scene.object_at("/Root/Branch/Leaf");

  // Root under its own grandchild would close a ring, and a walk up the parents would never reach
  // an end.
  root.set_parent(&leaf);
  // The shortest ring, an object as its own parent, gets the same refusal.
  leaf.set_parent(&leaf);
  // A further frame runs over the tree after the refusals, and the log must still hold just the
  // two lines.
  play_frame(rt);

  EXPECT_THAT(rt.log().lines(),
              ElementsAreArray({"\"/Root\" can't be put under \"/Root/Branch/Leaf\": that is the "
                                "object itself or one below it",
                                "\"/Root/Branch/Leaf\" can't be put under \"/Root/Branch/Leaf\": "
                                "that is the object itself or one below it"}));
  // A refused call leaves the tree as it was: Root keeps no parent and Leaf keeps its path.
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(leaf.path(), "/Root/Branch/Leaf");
}

}  // namespace
}  // namespace trackpaws::core_test
