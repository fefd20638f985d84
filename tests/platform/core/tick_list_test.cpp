// Tests of which components tick, in what order, as work comes and goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAre;

// A component with no per-frame work.
class Sign : public Component {};

// Components without per-frame work leave the frame's tick list; the ones that work keep
// ticking in scene order while components come, go, switch off and on around them.
TEST(CoreTickList, TheFrameTicksTheWorkingComponentsInSceneOrderWhateverComesAndGoes) {
  Runtime rt;
  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  Probe* a = nullptr;
  Probe* b = nullptr;
  rt.scenes().register_scene("Paddock", [&](Scene& scene) {
    first = &scene.create_object("First");
    first->add_component<Sign>();
    a = &first->add_component<Probe>("a");
    second = &scene.create_object("Second");
    second->add_component<Sign>();
    b = &second->add_component<Probe>("b");
  });
  rt.scenes().load("Paddock");
  play_frame(rt);
  rt.state<Journal>().take();
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(), ElementsAre("frame", "First.a tick", "Second.b tick"));

  b->set_enabled(false);
  first->add_component<Sign>();
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("Second.b deactivated", "frame", "First.a tick"));
  // Switched on by a tick before its own place comes, it ticks in that frame.
  a->on_next_tick = [&b] { b->set_enabled(true); };
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("frame", "First.a tick", "Second.b activated", "Second.b tick"));
  second->add_component<Probe>("c");
  play_frame(rt);
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("Second.c created", "Second.c activated", "frame", "Second.c start",
                          "First.a tick", "Second.b tick", "Second.c tick", "frame", "First.a tick",
                          "Second.b tick", "Second.c tick"));
  first->destroy();
  play_frame(rt);
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("frame", "Second.b tick", "Second.c tick", "First.a deactivated",
                          "First.a destroyed", "frame", "Second.b tick", "Second.c tick"));
}

// Ticks while it has rounds of work left, then rests off the tick list until given more.
class Shift : public Component {
 public:
  void give(int rounds) {
    rounds_ += rounds;
    resume_ticking();
  }

 protected:
  void on_tick() override {
    note(runtime(), object().name() + " works");
    if (--rounds_ == 0) stop_ticking();
  }

 private:
  int rounds_ = 1;
};

// A component given work by a tick before its place ticks in that frame, one given work after
// its place from the next frame on, as when it never rested.
TEST(CoreTickList, AComponentThatRestsComesBackInItsPlaceWhenGivenWork) {
  Runtime rt;
  Probe* early = nullptr;
  Shift* shift = nullptr;
  Probe* late = nullptr;
  rt.scenes().register_scene("Paddock", [&](Scene& scene) {
    early = &scene.create_object("Early").add_component<Probe>("e");
    shift = &scene.create_object("Shift").add_component<Shift>();
    late = &scene.create_object("Late").add_component<Probe>("l");
  });
  rt.scenes().load("Paddock");
  play_frame(rt);
  play_frame(rt);
  rt.state<Journal>().take();
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(), ElementsAre("frame", "Early.e tick", "Late.l tick"));

  early->on_next_tick = [&] { shift->give(2); };
  play_frame(rt);
  play_frame(rt);
  play_frame(rt);
  EXPECT_THAT(
      rt.state<Journal>().take(),
      ElementsAre("frame", "Early.e tick", "Shift works", "Late.l tick", "frame", "Early.e tick",
                  "Shift works", "Late.l tick", "frame", "Early.e tick", "Late.l tick"));
  late->on_next_tick = [&] { shift->give(1); };
  play_frame(rt);
  play_frame(rt);
  play_frame(rt);
  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("frame", "Early.e tick", "Late.l tick", "frame", "Early.e tick",
                          "Shift works", "Late.l tick", "frame", "Early.e tick", "Late.l tick"));
}

}  // namespace
}  // namespace trackpaws::core_test
