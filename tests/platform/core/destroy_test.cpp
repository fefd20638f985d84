// Tests of destroying objects and the references that name them.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/scenes/scene_files.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Something for a component reference to name.
class Bowl : public Component {};

// Holds every kind of reference a registered field can, and keeps a routine and a repeating
// call going while it lives, so a routine or call outliving it shows up under the sanitizer.
class Keeper : public Component {
 public:
  SceneObject* target = nullptr;
  Bowl* bowl = nullptr;
  std::vector<SceneObject*> targets;
  std::vector<Component*> parts;
  HandlerBinding onCall;
  std::function<void(Keeper&)> in_routine;  // runs once, from the routine, on the next frame

  int beats = 0;
  void Beat() { ++beats; }

  // The loop has no end of its own, so the routine stops when its component goes. The note comes
  // before the action runs, so a step that destroys its own object still shows in the journal.
  Routine watch() {
    Runtime& rt = runtime();
    while (true) {
      co_await next_frame();
      note(rt, object().name() + " routine step");
      if (auto act = std::exchange(in_routine, nullptr)) act(*this);
    }
  }

 protected:
  // The interval is one frame of play, so beats keeps growing while the keeper lives, which a test
  // can read as proof that the repeating call still runs.
  void on_start() override {
    start_routine(watch());
    invoke_repeating("Beat", 0.0, 1.0 / 60);
  }
};

// Hears trigger entries and runs `act` with the other collider the first time.
class Gatekeeper : public Component {
 public:
  std::function<void(Component& other)> act;

  void on_trigger_entered(Component& other) override {
    // Clearing act before running it means that later entries, such as one by an object the act
    // itself adds, find nothing to run.
    if (auto run = std::exchange(act, nullptr)) run(other);
  }
};

// Asks for another object's destruction when it is deactivated.
class Domino : public Component {
 public:
  SceneObject* next = nullptr;

 protected:
  // This runs while the object is already being taken down, so the request for next arrives in the
  // middle of the destruction. Set next before then, as it is used without a check.
  void on_deactivated() override { next->destroy(); }
};

// Scene order: Yard (Keeper), Kennel with Pup and Pup/Tail (probes), Shed (probe), and a
// survivor, Ledger (Keeper), that names things in the scene as the race scene's keepers do.
struct Kennel {
  // The scene builder fills this struct's pointers through the captured this, so the struct must
  // stay in place, and a pointer is dead once its object has been destroyed.
  Kennel() {
    install_physics(rt);
    rt.registry()
        .add<Keeper>("Keeper")
        .field("target", &Keeper::target)
        .field("bowl", &Keeper::bowl)
        .field("targets", &Keeper::targets)
        .field("parts", &Keeper::parts)
        .field("onCall", &Keeper::onCall)
        .handler("Beat", &Keeper::Beat);
    rt.registry().add<Bowl>("Bowl");
    rt.scenes().register_scene("Kennel", [this](Scene& scene) {
      yard = &scene.create_object("Yard").add_component<Keeper>();
      kennel = &scene.create_object("Kennel");
      pup = &scene.create_object("Pup", kennel);
      pup->add_component<Probe>("p");
      pup_bowl = &pup->add_component<Bowl>();
      tail = &scene.create_object("Tail", pup);
      tail_probe = &tail->add_component<Probe>("t");
      tail_bowl = &tail->add_component<Bowl>();
      shed = &scene.create_object("Shed");
      shed->add_component<Probe>("s");
      ledger = &scene.create_object("Ledger").add_component<Keeper>();
      ledger->object().set_survives_scene_changes(true);
      // Both keepers name the same things, one from a scene object and one from a survivor. The
      // lists mix what goes with the pup and what stays: afterwards targets reads shed, null,
      // null, so slots are emptied in place and not removed.
      for (Keeper* k : {yard, ledger}) {
        k->target = pup;
        k->bowl = tail_bowl;
        k->targets = {shed, tail, pup};
        k->parts = {pup_bowl, yard, tail_bowl};
        k->onCall = {tail_bowl, "Beat", {}};
      }
    });
    rt.scenes().load("Kennel");
    // Lets the creation and start hooks run and throws their lines away, so a test's journal
    // begins with its own first frame.
    play_frame(rt);
    rt.state<Journal>().take();
  }

  // Reads a keeper's registered fields as JSON. A live reference is a path such as
  // "@/Kennel/Pup:Bowl"; one to something destroyed is null.
  nlohmann::json fields(const Keeper& keeper) const { return dump_component(keeper)["fields"]; }

  Runtime rt;
  Keeper* yard = nullptr;
  Keeper* ledger = nullptr;
  SceneObject* kennel = nullptr;
  SceneObject* pup = nullptr;
  Bowl* pup_bowl = nullptr;
  SceneObject* tail = nullptr;
  Probe* tail_probe = nullptr;
  Bowl* tail_bowl = nullptr;
  SceneObject* shed = nullptr;
};

// What every keeper reads once the pup and its tail are gone: nothing of theirs is left.
const nlohmann::json kWithoutPup = {{"target", nullptr},
                                    {"bowl", nullptr},
                                    {"targets", {"@/Shed", nullptr, nullptr}},
                                    {"parts", {nullptr, "@/Yard:Keeper", nullptr}},
                                    {"onCall", {{"target", nullptr}, {"handler", "Beat"}}}};

TEST(CoreDestroy, ADestroyAskedForInATickWaitsForTheEndOfTheFrame) {
  Kennel k;
  // The tail asks for its parent to go from inside its own tick, so destroying on the spot would
  // free a component whose code is still running.
  k.tail_probe->on_next_tick = [&k] { k.pup->destroy(); };
  play_frame(k.rt);
  // The pup and its tail tick no more once asked to go; the shed after them still ticks; the
  // subtree is deactivated (parents first), then destroyed (children first) after the routines.
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Pup.p tick", "Tail.t tick", "Shed.s tick", "Yard routine step",
                          "Ledger routine step", "Pup.p deactivated", "Tail.t deactivated",
                          "Tail.t destroyed", "Pup.p destroyed"));
  EXPECT_EQ(k.rt.scenes().current()->object_at("/Kennel/Pup"), nullptr);
  EXPECT_TRUE(k.kennel->children().empty());
  EXPECT_EQ(k.fields(*k.yard), kWithoutPup);
  EXPECT_EQ(k.fields(*k.ledger), kWithoutPup);

  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Shed.s tick", "Yard routine step", "Ledger routine step"));
  EXPECT_FALSE(k.yard->onCall.invoke());
}

// The yard is asked to go before the frame, yet its routine takes one more step: routines run
// before the destruction and, unlike ticks, are not skipped for an object asked to go. The running
// count then drops by one, and the ledger's own call stays pending.
TEST(CoreDestroy, AnObjectGoneEndsItsRoutinesAndCallsAndKeepsTheSurvivorsGoing) {
  Kennel k;
  const int beats = k.ledger->beats;
  const auto routines = k.rt.routines().running_count();
  k.yard->object().destroy();
  k.yard->object().destroy();  // asking twice is asking once
  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Pup.p tick", "Tail.t tick", "Shed.s tick", "Yard routine step",
                          "Ledger routine step"));
  EXPECT_EQ(k.rt.routines().running_count(), routines - 1);
  EXPECT_TRUE(k.rt.calls().is_pending(*k.ledger, "Beat"));
  EXPECT_EQ(k.fields(*k.ledger)["parts"],
            nlohmann::json({"@/Kennel/Pup:Bowl", nullptr, "@/Kennel/Pup/Tail:Bowl"}));
  play_frames(k.rt, 3);
  EXPECT_GT(k.ledger->beats, beats);
  EXPECT_THAT(k.rt.state<Journal>().take(), Not(Contains("Yard routine step")));
}

// Destroy is a request, so the rest of the step still runs and leaves its note. Both objects go
// after the ledger's step; the yard has no probe, so its going leaves no line.
TEST(CoreDestroy, ARoutineCanDestroyItsOwnObjectAndIsNeverResumed) {
  Kennel k;
  k.yard->in_routine = [&k](Keeper& self) {
    self.object().destroy();
    k.pup->destroy();
    note(k.rt, "after destroy, in the same step");
  };
  play_frame(k.rt);
  EXPECT_THAT(
      k.rt.state<Journal>().take(),
      ElementsAre("frame", "Pup.p tick", "Tail.t tick", "Shed.s tick", "Yard routine step",
                  "after destroy, in the same step", "Ledger routine step", "Pup.p deactivated",
                  "Tail.t deactivated", "Tail.t destroyed", "Pup.p destroyed"));
  play_frames(k.rt, 2);
  EXPECT_THAT(k.rt.state<Journal>().take(), Not(Contains("Yard routine step")));
  nlohmann::json without_yard = kWithoutPup;
  // Slot 1 of parts named the yard keeper, which goes too this time. Just the ledger is read,
  // since k.yard now points at a destroyed component.
  without_yard["parts"][1] = nullptr;
  EXPECT_EQ(k.fields(*k.ledger), without_yard);
}

// Posted actions run after the routines and before the destruction, so a pup asked to go here
// still leaves in the same frame, while Litter joins the same parent.
TEST(CoreDestroy, APostedActionMayDestroyAndCreate) {
  Kennel k;
  k.rt.post([&k] {
    k.pup->destroy();
    k.kennel->scene().create_object("Litter", k.kennel).add_component<Probe>("l");
  });
  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Pup.p tick", "Tail.t tick", "Shed.s tick", "Yard routine step",
                          "Ledger routine step", "Litter.l created", "Litter.l activated",
                          "Pup.p deactivated", "Tail.t deactivated", "Tail.t destroyed",
                          "Pup.p destroyed"));
  // Litter starts in the frame after its creation. It ticks after the shed although the tree
  // places it earlier, so ticks here follow the order of creation.
  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Litter.l start", "Shed.s tick", "Litter.l tick",
                          "Yard routine step", "Ledger routine step"));
  EXPECT_EQ(k.fields(*k.yard), kWithoutPup);
}

// Trigger callbacks come before the ticks, so the pup and tail miss their tick in that very frame,
// and the flag is created but does not start yet. The collider just reported goes with the pup,
// its parent, while the flag's collider is added during the callback.
TEST(CoreDestroy, ATriggerCallbackMayDestroyTheOtherSideAndAddAnObject) {
  Kennel k;
  Scene& scene = *k.rt.scenes().current();
  auto& gate_object = scene.create_object("Gate");
  gate_object.add_component<SphereCollider>().isTrigger = true;
  auto& gate = gate_object.add_component<Gatekeeper>();
  auto& ball = scene.create_object("Ball", k.pup);
  ball.set_local_position({10, 0, 0});
  ball.add_component<SphereCollider>();
  gate.act = [&](Component& other) {
    other.object().parent()->destroy();
    auto& flag = scene.create_object("Flag");
    flag.add_component<Probe>("f");
    flag.add_component<SphereCollider>();
  };
  play_frame(k.rt);
  k.rt.state<Journal>().take();
  // The position is relative to the pup. Neither pup nor gate has been moved, so this brings the
  // ball from 10 units away onto the gate.
  ball.set_local_position({0, 0, 0});
  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Flag.f created", "Flag.f activated", "Shed.s tick",
                          "Yard routine step", "Ledger routine step", "Pup.p deactivated",
                          "Tail.t deactivated", "Tail.t destroyed", "Pup.p destroyed"));
  EXPECT_EQ(k.fields(*k.ledger), kWithoutPup);
  // The physics step goes on without the ball's collider and with the flag's.
  play_frames(k.rt, 2);
  EXPECT_THAT(k.rt.state<Journal>().take(), Contains("Flag.f tick"));
}

// The pup's deactivation asks for the shed, which has already ticked, while destruction is under
// way. The shed goes in the same frame, but after the pup's whole subtree is gone, so new requests
// are looked for once the earlier ones are done.
TEST(CoreDestroy, AHookThatAsksForMoreIsFollowedThrough) {
  Kennel k;
  k.pup->add_component<Domino>().next = k.shed;
  k.pup->destroy();
  play_frame(k.rt);
  EXPECT_THAT(k.rt.state<Journal>().take(),
              ElementsAre("frame", "Shed.s tick", "Yard routine step", "Ledger routine step",
                          "Pup.p deactivated", "Tail.t deactivated", "Tail.t destroyed",
                          "Pup.p destroyed", "Shed.s deactivated", "Shed.s destroyed"));
  EXPECT_EQ(k.fields(*k.yard)["targets"], nlohmann::json({nullptr, nullptr, nullptr}));
}

// A second copy of something that must exist once goes away as soon as it is made.
class Singleton : public Component {
 protected:
  void on_created() override {
    // Original finds itself and stays, which needs a lookup that already knows an object while its
    // created hook runs. Copy finds Original and goes, so Original has to be created first.
    if (runtime().scenes().find("Original") != &object()) object().destroy();
  }
};

// The copy is still activated, because the hook just makes a request, then is passed over for
// start and tick and leaves at the end of the frame.
TEST(CoreDestroy, AnObjectDestroyedInItsCreatedHookNeverStartsNorTicks) {
  Runtime rt;
  rt.scenes().register_scene("Twice", [](Scene& scene) {
    for (const char* name : {"Original", "Copy"}) {
      SceneObject& o = scene.create_object(name);
      o.add_component<Singleton>();
      o.add_component<Probe>("p");
    }
  });
  rt.scenes().load("Twice");
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("frame", "Original.p created", "Original.p activated", "Copy.p created",
                          "Copy.p activated", "Original.p start", "Original.p tick",
                          "Copy.p deactivated", "Copy.p destroyed"));
  EXPECT_EQ(rt.scenes().current()->object_at("/Copy"), nullptr);
}

// Nothing is asked to go here, yet leaving the scene clears the ledger's references too, those to
// the shed and the yard included. The binding loses its target but keeps its handler name.
TEST(CoreDestroy, ASurvivorForgetsTheObjectsOfTheSceneItLeaves) {
  Kennel k;
  k.rt.scenes().register_scene("Empty", [](Scene& scene) { scene.create_object("Nothing"); });
  k.rt.scenes().load("Empty");
  play_frame(k.rt);
  EXPECT_EQ(k.fields(*k.ledger),
            (nlohmann::json{{"target", nullptr},
                            {"bowl", nullptr},
                            {"targets", {nullptr, nullptr, nullptr}},
                            {"parts", {nullptr, nullptr, nullptr}},
                            {"onCall", {{"target", nullptr}, {"handler", "Beat"}}}}));
  // A survivor is listed apart from the current scene, and a destroy request must remove it from
  // that list as well.
  k.ledger->object().destroy();
  play_frame(k.rt);
  EXPECT_TRUE(k.rt.scenes().survivors().objects().empty());
}

}  // namespace
}  // namespace trackpaws::core_test
