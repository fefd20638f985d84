// Tests of calls by name after a delay, once or repeating.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Notes the frame of each ring, counted from the frame the tower was built in.
class Bell : public Component {
 public:
  // The tower's constructor already plays one frame, so subtracting one makes the first frame a
  // test plays ring as "ring 1".
  void ring() { note(runtime(), "ring " + std::to_string(runtime().frame_count() - 1)); }
  void hear(std::string) {}
};

// A runtime that is one frame into a scene holding one bell. The scene builder writes through the
// captured this, so a tower has to stay where it was constructed, and bell is not to be used once
// another scene has replaced its own.
struct Tower {
  Tower() {
    rt.registry().add<Bell>("Bell").handler("Ring", &Bell::ring).handler("Hear", &Bell::hear);
    rt.scenes().register_scene("Tower", [this](Scene& scene) {
      bell = &scene.create_object("Bell").add_component<Bell>();
    });
    rt.scenes().register_scene("Other", [](Scene& scene) { scene.create_object("Empty"); });
    rt.scenes().load("Tower");
    rt.frame(1.0 / 60);
  }

  std::vector<std::string> rings() { return rt.state<Journal>().entries; }

  Runtime rt;
  Bell* bell = nullptr;
};

// A frame listed twice gives two equal lines, which is how two rings in one frame are expected.
std::vector<std::string> rings_at(const std::vector<int>& frames) {
  std::vector<std::string> rings;
  for (int f : frames)
    rings.push_back("ring " + std::to_string(f));
  return rings;
}

// Delays run on the scaled clock. At scale 0.5 a 1 s delay takes 120 frames of 1/60 s, at scale 2
// a 0.5 s delay takes 15, and at scale 0 the call does not come due. Zero, negative and NaN delays
// all ring on the next frame.
TEST(CoreCalls, InvokeRunsOnceAfterItsDelayInScaledTime) {
  struct Case {
    float time_scale;
    double delay;
    std::vector<int> rings;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {1.0f, 1.0, {60}}, {0.5f, 1.0, {120}}, {2.0f, 0.5, {15}}, {0.0f, 1.0, {}},
      {1.0f, 0.0, {1}},  {1.0f, -2.0, {1}},  {1.0f, nan, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.time_scale << ", delay " << c.delay);
    Tower tower;
    tower.rt.set_time_scale(c.time_scale);
    tower.bell->invoke("Ring", c.delay);
    play_frames(tower.rt, 300);
    EXPECT_THAT(tower.rings(), ElementsAreArray(rings_at(c.rings)));
    EXPECT_THAT(tower.rt.log().lines(), IsEmpty());
  }
}

// In frames, 0.1f is a hair over 6 and 0.25f is exactly 15, giving 6, 21, 36 and 51. The delay
// 0.1001f is about 6.006 frames, a real excess, so it waits for frame 7. The slack in the due
// check must therefore stay below about 0.0001 s.
TEST(CoreCalls, FloatDelaysAndIntervalsOfKFramesCallOnFrameK) {
  // A scene's float 0.1 is 0.10000000149 once widened; six frames of 1/60 still reach it.
  Tower once;
  once.bell->invoke("Ring", 0.1f);
  play_frames(once.rt, 20);
  EXPECT_THAT(once.rings(), ElementsAreArray(rings_at({6})));

  Tower repeating;
  repeating.bell->invoke_repeating("Ring", 0.1f, 0.25f);
  play_frames(repeating.rt, 52);
  EXPECT_THAT(repeating.rings(), ElementsAreArray(rings_at({6, 21, 36, 51})));

  Tower just_over;
  just_over.bell->invoke("Ring", 0.1001f);
  play_frames(just_over.rt, 20);
  EXPECT_THAT(just_over.rings(), ElementsAreArray(rings_at({7})))
      << "only the float's own rounding is forgiven";
}

// Beats count from the moment of asking, not from the first ring: with no delay and a 0.25 s
// interval the first ring is on frame 1, yet the next is on 15, not 16. With the clock stopped at
// scale 0, the immediate ring still happens, once.
TEST(CoreCalls, InvokeRepeatingCallsAtAFixedIntervalInScaledTime) {
  struct Case {
    float time_scale;
    double delay, interval;
    int frames;
    std::vector<int> rings;
  };
  const std::vector<Case> cases = {
      {1.0f, 0.5, 1.0, 240, {30, 90, 150, 210}},
      {0.5f, 0.5, 1.0, 240, {60, 180}},
      {1.0f, 0.0, 0.25, 60, {1, 15, 30, 45, 60}},
      {0.0f, 0.0, 0.25, 60, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.time_scale << ", every " << c.interval);
    Tower tower;
    tower.rt.set_time_scale(c.time_scale);
    tower.bell->invoke_repeating("Ring", c.delay, c.interval);
    play_frames(tower.rt, c.frames);
    EXPECT_THAT(tower.rings(), ElementsAreArray(rings_at(c.rings)));
  }
}

// A frame of a hundred thousand seconds rings a half-second bell a bounded number of times, then
// the bell keeps its beat from where the clock is.
TEST(CoreCalls, OneLongFrameRingsARepeatingCallABoundedNumberOfTimes) {
  // The long frame spans about 200,000 half-second beats, and the cap keeps it from ringing for
  // each of them. The 1u in the expected size is the ring of the short frame before it.
  Tower tower;
  tower.bell->invoke_repeating("Ring", 0.0, 0.5);
  tower.rt.frame(1.0 / 60);  // the first ring, at time 1/30
  tower.rt.frame(100'000.0);
  EXPECT_EQ(tower.rings().size(), 1u + CallScheduler::kMaxRepeatsPerFrame);
  tower.rt.state<Journal>().take();
  // The next ring is on the beat after the clock: 100000 + 1/30 + 0.5 is at most 0.5 s away.
  tower.rt.frame(0.25);
  // The first quarter second falls short of the next beat and the second reaches it, on the fourth
  // frame since the tower was built. The single entry also shows that beats dropped by the cap are
  // not made up later.
  tower.rt.frame(0.25);
  EXPECT_THAT(tower.rings(), ElementsAreArray(rings_at({4})));
}

// Infinity is cut to 100 like other large values, while NaN becomes 0. A NaN that got through
// would fail the comparison, since it equals nothing, itself included.
TEST(CoreCalls, TheTimeScaleStaysFrom0To100) {
  Tower tower;
  for (const auto& [asked, kept] :
       std::vector<std::pair<float, float>>{{0.5f, 0.5f},
                                            {100.0f, 100.0f},
                                            {1e38f, 100.0f},
                                            {-3.0f, 0.0f},
                                            {std::numeric_limits<float>::infinity(), 100.0f},
                                            {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    tower.rt.set_time_scale(asked);
    EXPECT_EQ(tower.rt.time_scale(), kept) << asked;
  }
}

// A call is due at the frame of asking plus 60 times its delay: asked at 30 for 0.5 s it rings on
// 60, ahead of one asked at 0 for 2 s, due on 120. Waiting calls of the same handler neither
// replace nor merge with each other, so two due on frame 60 give two rings.
TEST(CoreCalls, ACallAskedForWhileAnotherWaitsRingsOnItsOwnTime) {
  struct Ask {
    int after_frames;  // played since the tower was built
    double delay;
  };
  struct Case {
    std::string what;
    std::vector<Ask> asks;
    std::vector<int> rings;
  };
  const std::vector<Case> cases = {
      {"a shorter one after a long one", {{0, 2.0}, {30, 0.5}}, {60, 120}},
      {"at once, while one waits", {{0, 2.0}, {90, 0.0}, {100, -1.0}}, {91, 101, 120}},
      {"one after the first has rung", {{0, 0.5}, {40, 1.0}}, {30, 100}},
      {"two due in the same frame", {{0, 1.0}, {30, 0.5}}, {60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tower tower;
    int played = 0;
    for (const Ask& ask : c.asks) {
      // Asks are counted from the tower's start, so just the difference is played, and a case must
      // list its asks in rising order.
      play_frames(tower.rt, ask.after_frames - played);
      played = ask.after_frames;
      tower.bell->invoke("Ring", ask.delay);
    }
    play_frames(tower.rt, 200 - played);
    EXPECT_THAT(tower.rings(), ElementsAreArray(rings_at(c.rings)));
  }
}

// Sixty frames cover ten beats of the 0.1 s repeating call to Nope, so its single log line shows
// that a call without a usable handler is dropped and not tried again. The interval has a floor
// above zero: 1e-9 is positive and still refused.
TEST(CoreCalls, BadIntervalsAndMissingHandlersGiveOneLogLineAndNoCall) {
  struct Case {
    std::function<void(Bell&)> ask;
    std::string log;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string refused =
      "Repeating call of 'Ring' on \"Bell\" refused: the interval must be "
      "at least 0.00001 seconds, got ";
  const std::vector<Case> cases = {
      {[](Bell& b) { b.invoke_repeating("Ring", 0.0, 0.0); }, refused + "0"},
      {[](Bell& b) { b.invoke_repeating("Ring", 0.0, -1.0); }, refused + "-1"},
      {[nan](Bell& b) { b.invoke_repeating("Ring", 0.0, nan); }, refused + "nan"},
      {[](Bell& b) { b.invoke_repeating("Ring", 0.0, 1e-9); }, refused + "1e-09"},
      {[](Bell& b) { b.invoke("Nope", 0.0); },
       "Trying to call method Bell.Nope by name on \"Bell\", but it has no such handler"},
      {[](Bell& b) { b.invoke_repeating("Nope", 0.0, 0.1); },
       "Trying to call method Bell.Nope by name on \"Bell\", but it has no such handler"},
      {[](Bell& b) { b.invoke("Hear", 0.0); },
       "Trying to call method Bell.Hear by name on \"Bell\", but that handler takes an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Tower tower;
    c.ask(*tower.bell);
    play_frames(tower.rt, 60);
    EXPECT_THAT(tower.rings(), IsEmpty());
    EXPECT_THAT(tower.rt.log().lines(), ElementsAreArray({c.log}));
  }
}

// Deactivating the object or disabling the component leaves waiting calls alone. The empty log
// matters most in the scene swap, where calls of a component that is gone must vanish without a
// complaint.
TEST(CoreCalls, CallsEndWithTheirComponentOrWhenCancelledOnly) {
  struct Case {
    std::string what;
    std::function<void(Tower&)> act;
    std::vector<int> rings;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Tower&) {}, {30, 60, 90, 120}},
      {"object deactivated",
       [](Tower& t) { t.bell->object().set_active(false); },
       {30, 60, 90, 120}},
      {"component disabled", [](Tower& t) { t.bell->set_enabled(false); }, {30, 60, 90, 120}},
      {"calls cancelled", [](Tower& t) { t.bell->cancel_invokes(); }, {}},
      {"scene swapped", [](Tower& t) { t.rt.scenes().load("Other"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tower tower;
    tower.bell->invoke("Ring", 1.0);
    tower.bell->invoke_repeating("Ring", 0.5, 0.5);
    // The act falls before the first ring on frame 30, and the 105 frames after it end exactly on
    // the last expected beat, 120.
    play_frames(tower.rt, 15);
    c.act(tower);
    play_frames(tower.rt, 105);
    // The single call and the repeating one both ring on frame 60.
    std::vector<int> rings = c.rings;
    // Adds the single call's ring after the first beat, so 30, 60, 90, 120 becomes 30, 60, 60, 90,
    // 120. An empty list stays empty, because cancelling or swapping the scene ends both calls.
    if (!rings.empty()) rings.insert(rings.begin() + 1, 60);
    EXPECT_THAT(tower.rings(), ElementsAreArray(rings_at(rings)));
    EXPECT_THAT(tower.rt.log().lines(), IsEmpty());
  }
}

// Notes what it heard as "<object>.<label> heard <word>".
class Ear : public Component {
 public:
  // Tells apart the two ears that share the Grandchild object.
  std::string label = "ear";
  void hear(std::string word) { note(runtime(), object().name() + "." + label + " heard " + word); }
};

class Counter : public Component {
 public:
  void count(int n) { note(runtime(), object().name() + " counted " + std::to_string(n)); }
};

// A broadcast visits the object first, then its children in creation order, finishing each subtree
// before the next. A disabled component still hears; an inactive object does not, even when the
// broadcast starts at it.
TEST(CoreMessages, BroadcastReachesTheObjectAndActiveObjectsBelowWithThatHandler) {
  // Top > Root > (Child > Grandchild, Hidden (inactive) > Below), Top > Sibling; Elsewhere.
  Runtime rt;
  rt.registry().add<Ear>("Ear").handler("Hear", &Ear::hear);
  rt.registry().add<Counter>("Counter").handler("Count", &Counter::count);
  rt.scenes().register_scene("Tree", [](Scene& scene) {
    auto make = [&](const std::string& name, SceneObject* parent) -> SceneObject& {
      SceneObject& o = scene.create_object(name, parent);
      o.add_component<Ear>();
      return o;
    };
    SceneObject& top = make("Top", nullptr);
    SceneObject& root = make("Root", &top);
    root.add_component<Counter>();
    SceneObject& grandchild = make("Grandchild", &make("Child", &root));
    Ear& quiet = grandchild.add_component<Ear>();
    quiet.label = "disabled";
    quiet.set_enabled(false);
    SceneObject& hidden = make("Hidden", &root);
    make("Below", &hidden);
    // Below is never deactivated itself, but being under an inactive object is enough to keep it
    // from hearing.
    hidden.set_active(false);
    make("Sibling", &top);
    make("Elsewhere", nullptr);
  });
  rt.scenes().load("Tree");
  rt.frame(1.0 / 60);
  Scene& scene = *rt.scenes().current();

  struct Case {
    std::string from, message;
    HandlerArg arg;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"/Top/Root",
       "Hear",
       "go",
       {"Root.ear heard go", "Child.ear heard go", "Grandchild.ear heard go",
        "Grandchild.disabled heard go"}},
      {"/Top",
       "Hear",
       "up",
       {"Top.ear heard up", "Root.ear heard up", "Child.ear heard up", "Grandchild.ear heard up",
        "Grandchild.disabled heard up", "Sibling.ear heard up"}},
      {"/Top/Root/Child/Grandchild",
       "Hear",
       "x",
       {"Grandchild.ear heard x", "Grandchild.disabled heard x"}},
      {"/Top/Root/Hidden", "Hear", "x", {}},
      {"/Top/Root", "Count", 3, {"Root counted 3"}},
      {"/Top/Root", "Nope", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " " + c.message);
    scene.object_at(c.from)->broadcast_message(c.message, c.arg);
    // Taking empties the journal, which the cases share through the one runtime, so each case sees
    // its own words alone.
    EXPECT_THAT(rt.state<Journal>().take(), ElementsAreArray(c.heard));
  }
  // Unlike an invoke by name, a broadcast that finds no handler, as with Nope, logs nothing.
  EXPECT_THAT(rt.log().lines(), IsEmpty());
}

}  // namespace
}  // namespace trackpaws::core_test
