// Tests of routines: waits, starts by name, stops and ends.
#include <algorithm>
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

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Steps every quarter second while its routine runs; member routines touch the component, so a
// resume after it is gone shows up under the address sanitizer.
class Walker : public Component {
 public:
  // Raised by both routines below. It lives in the component, so it can be read only while the
  // scene that holds the walker is loaded.
  int steps = 0;

  // The first step comes at the start itself, then one every 0.25 s, which is 15 frames at 60 Hz:
  // after 30 frames it has stepped at 0, 15 and 30, three times. It never returns, so it runs
  // until something ends it.
  Routine walk() {
    Runtime& rt = runtime();
    while (true) {
      ++steps;
      note(rt, "step");
      co_await wait_seconds(0.25);
    }
  }

  // Waits a frame, so `act` runs inside the routine pass, then notes whether it ever resumes.
  Routine act_then_wait(std::function<void(Walker&)> act) {
    Runtime& rt = runtime();
    co_await next_frame();
    note(rt, "before");
    act(*this);
    // Written even when act has just ended this routine: ending it takes effect at the next wait
    // and does not cut the running step short.
    note(rt, "after, in the same step");
    co_await next_frame();
    ++steps;
    note(rt, "resumed");
  }

  // Registered as a handler and not as a routine, so that starting "Halt" by name can be shown to
  // fail.
  void halt() {}
};

Routine note_wait(Runtime& rt, double seconds) {
  // Read in the routine's first step, which runs inside start_routine, so the count begins at the
  // frame of the start.
  const auto began = rt.frame_count();
  co_await wait_seconds(seconds);
  note(rt, "ended after " + std::to_string(rt.frame_count() - began) + " frames");
}

Routine step_then_wait(Runtime& rt, bool by_frame) {
  note(rt, "step 1");
  if (by_frame) {
    co_await next_frame();
  } else {
    co_await wait_seconds(0.0);
  }
  note(rt, "step 2");
}

long count_of(const std::vector<std::string>& entries, const std::string& entry) {
  return std::count(entries.begin(), entries.end(), entry);
}

// Never registered, so log lines about it say "Component" where those about Walker give its name.
class Idle : public Component {};

// A field with a stand and a runner on it, carrying a Walker and an unregistered component.
struct Field {
  // The types are registered before the scene is loaded, and the builder writes through this, so a
  // Field must stay where it was built.
  Field() {
    rt.registry()
        .add<Walker>("Walker")
        .routine("Walk", &Walker::walk)
        .handler("Halt", &Walker::halt);
    rt.scenes().register_scene("Field", [this](Scene& scene) {
      stand = &scene.create_object("Stand");
      runner = &scene.create_object("Runner", stand);
      walker = &runner->add_component<Walker>();
      idle = &runner->add_component<Idle>();
    });
    rt.scenes().register_scene("Other", [](Scene& scene) { scene.create_object("Empty"); });
    rt.scenes().load("Field");
    // This frame builds the scene and fills the pointers. It also counts in frame_count(), which
    // labelled_wait allows for.
    rt.frame(1.0 / 60);
    rt.state<Journal>().take();
  }

  Runtime rt;
  SceneObject* stand = nullptr;
  SceneObject* runner = nullptr;
  Walker* walker = nullptr;
  Idle* idle = nullptr;
};

TEST(CoreRoutines, WaitsInSecondsCountScaledTime) {
  struct Case {
    float time_scale;
    double seconds;
    int frames;  // at 60 Hz; 0 when the wait must not end within 2000 frames
  };
  const std::vector<Case> cases = {
      {1.0f, 1.0, 60}, {0.4f, 1.0, 150}, {2.0f, 1.0, 30},    {0.0f, 1.0, 0},
      {1.0f, 0.0, 1},  {0.0f, 0.0, 1},   {1.0f, 30.0, 1800}, {0.5f, 0.1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.time_scale << ", wait " << c.seconds);
    Field field;
    field.rt.set_time_scale(c.time_scale);
    // One frame passes at the new scale before the wait begins. note_wait counts from its own
    // start, so this frame is not in the result.
    field.rt.frame(1.0 / 60);
    field.walker->start_routine(note_wait(field.rt, c.seconds));
    play_frames(field.rt, 2000);
    std::vector<std::string> expected;
    // A case with 0 frames adds nothing, so the journal must still be empty after all 2000.
    if (c.frames) expected.push_back("ended after " + std::to_string(c.frames) + " frames");
    EXPECT_THAT(field.rt.state<Journal>().entries, ElementsAreArray(expected));
  }
}

Routine labelled_wait(Runtime& rt, std::string label, double seconds) {
  co_await wait_seconds(seconds);
  // The 1 taken off is the frame that Field's constructor plays, so the number counts frames since
  // the field was built.
  note(rt, label + " at " + std::to_string(rt.frame_count() - 1));
}

TEST(CoreRoutines, AWaitBegunWhileOthersWaitEndsOnItsOwnTimeInStartOrder) {
  struct Start {
    int after_frames;  // played since the field was built
    double seconds;
  };
  struct Case {
    std::string what;
    std::vector<Start> starts;  // routines "0", "1"... in this order
    std::vector<std::string> ends;
  };
  // 0.5 s is 30 frames, so a wait begun after frame 30 ends at 60. Waits of zero or less end on
  // the next frame: 90 gives 91 and 100 gives 101. In the last row all three fall due at frame 60
  // and must end in start order, not by length.
  const std::vector<Case> cases = {
      {"a shorter wait after a long one", {{0, 2.0}, {30, 0.5}}, {"1 at 60", "0 at 120"}},
      {"waits of nothing while one waits",
       {{0, 2.0}, {90, 0.0}, {100, -1.0}},
       {"1 at 91", "2 at 101", "0 at 120"}},
      {"a wait begun after the first has ended", {{0, 0.5}, {40, 1.0}}, {"0 at 30", "1 at 100"}},
      {"ending in the same frame, the first started first",
       {{0, 1.0}, {30, 0.5}, {45, 0.25}},
       {"0 at 60", "1 at 60", "2 at 60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field field;
    int played = 0;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      // Plays only the difference to the previous start, so after_frames must not go down within a
      // case.
      play_frames(field.rt, c.starts[i].after_frames - played);
      played = c.starts[i].after_frames;
      field.walker->start_routine(labelled_wait(field.rt, std::to_string(i), c.starts[i].seconds));
    }
    play_frames(field.rt, 200 - played);
    EXPECT_THAT(field.rt.state<Journal>().entries, ElementsAreArray(c.ends));
    EXPECT_EQ(field.rt.routines().running_count(), 0u);
  }
}

TEST(CoreRoutines, AWaitEndsInScaledTimeWhenTheScaleChangesMidWait) {
  struct Case {
    float scale_after_30_frames;
    std::vector<std::string> ends;
  };
  // The first 30 frames use up 0.5 s at scale 1. The other 0.5 s takes 15 frames at scale 2,
  // ending at 45, and 60 frames at scale 0.5, ending at 90. At scale 0 it never ends.
  const std::vector<Case> cases = {
      {1.0f, {"0 at 60"}}, {2.0f, {"0 at 45"}}, {0.5f, {"0 at 90"}}, {0.0f, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale_after_30_frames);
    Field field;
    field.walker->start_routine(labelled_wait(field.rt, "0", 1.0));
    play_frames(field.rt, 30);
    field.rt.set_time_scale(c.scale_after_30_frames);
    play_frames(field.rt, 200);
    EXPECT_THAT(field.rt.state<Journal>().entries, ElementsAreArray(c.ends));
  }
}

TEST(CoreRoutines, FirstStepRunsAtOnceAndShortWaitsEndNextFrameAfterEveryTick) {
  for (const bool by_frame : {true, false}) {
    SCOPED_TRACE(by_frame ? "next_frame" : "wait_seconds(0)");
    Field field;
    Probe& probe = field.runner->add_component<Probe>("p");
    // Rear ticks after Runner, so its tick marks the rest of the tick pass: "step 1" must come
    // before it and "step 2" after it.
    field.rt.scenes().current()->create_object("Rear").add_component<Probe>("p");
    // Lets the two new probes start and tick once, so the tables below hold ticks only.
    field.rt.frame(1.0 / 60);
    field.rt.state<Journal>().take();
    // Starts the routine from within a tick, which puts its first step between the ticks of Runner
    // and Rear.
    probe.on_next_tick = [&field, by_frame] {
      field.walker->start_routine(step_then_wait(field.rt, by_frame));
    };
    play_frame(field.rt);
    play_frame(field.rt);
    // A third frame shows that the finished routine adds nothing more.
    play_frame(field.rt);
    EXPECT_THAT(field.rt.state<Journal>().take(),
                ElementsAre("frame", "Runner.p tick", "step 1", "Rear.p tick",  //
                            "frame", "Runner.p tick", "Rear.p tick", "step 2",  //
                            "frame", "Runner.p tick", "Rear.p tick"));
  }
}

TEST(CoreRoutines, StartByRegisteredNameOnlyForARoutineOfAnActiveObject) {
  struct Case {
    std::string name;
    bool on_walker;  // else on the probe, whose type is not registered
    bool object_active;
    bool started;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"Walk", true, true, true, ""},
      {"Run", true, true, false,
       "Coroutine 'Run' couldn't be started: Walker on \"Runner\" has no routine by that name"},
      {"Halt", true, true, false,
       "Coroutine 'Halt' couldn't be started: Walker on \"Runner\" has no routine by that name"},
      {"Walk", false, true, false,
       "Coroutine 'Walk' couldn't be started: Component on \"Runner\" has no routine by that name"},
      {"Walk", true, false, false,
       "Coroutine couldn't be started: Walker on \"Runner\" is inactive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Field field;
    // The switch is on Stand, the parent, so Runner is inactive only through it.
    field.stand->set_active(c.object_active);
    // The cast gives both branches a common type, since Walker and Idle share nothing but their
    // base.
    Component& target = c.on_walker ? static_cast<Component&>(*field.walker) : *field.idle;
    EXPECT_EQ(target.start_routine(c.name), c.started);
    // Active again before the frames are played, so a refused start that had merely been put off
    // would show up as steps.
    field.stand->set_active(true);
    play_frames(field.rt, 30);
    // Steps at frames 0, 15 and 30 make 3; a refused start makes none.
    EXPECT_EQ(field.walker->steps, c.started ? 3 : 0);
    EXPECT_EQ(field.rt.routines().running_count(), c.started ? 1u : 0u);
    std::vector<std::string> expected_log;
    if (!c.log.empty()) expected_log.push_back(c.log);
    EXPECT_THAT(field.rt.log().lines(), ElementsAreArray(expected_log));
  }
}

TEST(CoreRoutines, WhatEndsARoutineMidWait) {
  struct Case {
    std::string what;
    std::function<void(Field&)> act;
    std::function<void(Field&)> undo;  // back to active and enabled; the routine stays ended
    int steps_after;                   // in total, 2.1 s after the start
  };
  const auto nothing = [](Field&) {};
  // By frame 66 the walker has stepped at 0, 15, 30, 45 and 60, which makes 5. If the routine
  // lives on, 75, 90, 105 and 120 bring it to 9 by frame 126. Disabling only the component leaves
  // it running, while deactivating its object or a parent ends it.
  const std::vector<Case> cases = {
      {"nothing", nothing, nothing, 9},
      {"stop all of the component's routines", [](Field& f) { f.walker->stop_all_routines(); },
       nothing, 5},
      {"its object deactivated", [](Field& f) { f.runner->set_active(false); },
       [](Field& f) { f.runner->set_active(true); }, 5},
      {"a parent deactivated", [](Field& f) { f.stand->set_active(false); },
       [](Field& f) { f.stand->set_active(true); }, 5},
      {"only the component disabled", [](Field& f) { f.walker->set_enabled(false); },
       [](Field& f) { f.walker->set_enabled(true); }, 9},
      {"the scene unloaded", [](Field& f) { f.rt.scenes().load("Other"); }, nothing, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field field;
    field.walker->start_routine(field.walker->walk());
    play_frames(field.rt, 66);
    c.act(field);
    play_frames(field.rt, 30);
    c.undo(field);
    play_frames(field.rt, 30);
    // Counted from the journal and not from walker->steps, because the journal belongs to the
    // runtime and outlives the walker when the scene is swapped.
    EXPECT_EQ(count_of(field.rt.state<Journal>().entries, "step"), c.steps_after);
    // 9 steps also means that the routine is still waiting, so it doubles as the sign of one left
    // running.
    EXPECT_EQ(field.rt.routines().running_count(), c.steps_after == 9 ? 1u : 0u);
  }
}

TEST(CoreRoutines, StopByIdEndsThatRoutineOnly) {
  Field field;
  const RoutineId first = field.walker->start_routine(field.walker->walk());
  field.walker->start_routine(field.walker->walk());
  play_frames(field.rt, 30);
  field.walker->stop_routine(first);
  play_frames(field.rt, 30);
  // Both routines step at frames 0, 15 and 30, giving 3 each. After the stop only the second goes
  // on, at 45 and 60, for 2 more.
  EXPECT_EQ(field.walker->steps, 3 + 3 + 2);
  EXPECT_EQ(field.rt.routines().running_count(), 1u);
}

TEST(CoreRoutines, AStepThatEndsItsOwnRoutineRunsToItsNextWaitAndNeverResumes) {
  struct Case {
    std::string what;
    std::function<void(Walker&)> act;
    bool resumes;
  };
  const std::vector<Case> cases = {
      {"deactivates its own object", [](Walker& w) { w.object().set_active(false); }, false},
      {"stops its component's routines", [](Walker& w) { w.stop_all_routines(); }, false},
      {"disables its own component", [](Walker& w) { w.set_enabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field field;
    field.walker->start_routine(field.walker->act_then_wait(c.act));
    play_frames(field.rt, 10);
    // Everything is switched back on before more frames run, so a routine that had only been
    // paused would now write "resumed".
    field.runner->set_active(true);
    field.walker->set_enabled(true);
    play_frames(field.rt, 10);
    std::vector<std::string> expected = {"before", "after, in the same step"};
    if (c.resumes) expected.push_back("resumed");
    EXPECT_THAT(field.rt.state<Journal>().entries, ElementsAreArray(expected));
    // Zero in all the cases: the routine was either ended by act or ran to its own end after
    // resuming.
    EXPECT_EQ(field.rt.routines().running_count(), 0u);
  }
}

TEST(CoreRoutines, ARoutineWaitingWhenItsSceneIsSwappedIsDestroyedWithoutResuming) {
  Field field;
  // These five wait for the very next frame, the one in which the scene is swapped. No "before"
  // may appear, so the swap has to end them before they would resume.
  for (int i = 0; i < 5; ++i)
    field.walker->start_routine(field.walker->act_then_wait([](Walker&) {}));
  field.walker->start_routine(field.walker->walk());
  field.rt.scenes().load("Other");
  play_frames(field.rt, 120);
  // The one "step" is the walk's first, written when it was started.
  EXPECT_THAT(field.rt.state<Journal>().entries, ElementsAre("step"));
  EXPECT_EQ(field.rt.routines().running_count(), 0u);
  EXPECT_THAT(field.rt.log().lines(), IsEmpty());
}

}  // namespace
}  // namespace trackpaws::core_test
