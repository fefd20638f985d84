// Tests of loading, swapping and unloading scenes, and of the survivors.
#include <any>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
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

// The pit lane's name comes out of the loading step, as a parsed scene file would.
class PitsSource : public SceneSource {
 public:
  std::any prepare() const override {
    prepared_on = std::this_thread::get_id();  // read only after the swap has waited for it
    // The explicit std::string matters: a bare literal would sit in the std::any as a const char*,
    // and the any_cast<std::string> in build() would then throw std::bad_any_cast.
    return std::string("Lane");
  }
  void build(Scene& scene, const std::any& prepared) const override {
    scene.create_object(std::any_cast<std::string>(prepared)).add_component<Probe>("p");
  }

  // Mutable because prepare() is const but has to leave its thread's id behind for the test, which
  // reaches the same object through Circuit::pits.
  mutable std::thread::id prepared_on;
};

// Fails while preparing, before any object exists, so the running scene's frame shows no trace of
// it. Broken fails later, halfway through its build, and leaves a half-made object to be taken
// down.
class UnreadableSource : public SceneSource {
 public:
  std::any prepare() const override {
    throw SceneError("pits.json: line 3: unknown key \"gates\"");
  }
  void build(Scene&, const std::any&) const override {}
};

// Track (Grid with a probe) is running; Pits, Broken and Unreadable wait to be loaded.
struct Circuit {
  // Registering loads nothing: the active scene's name stays empty until start_on_track() asks for
  // Track and plays a frame.
  Circuit() {
    rt.scenes().register_scene(
        "Track", [](Scene& scene) { scene.create_object("Grid").add_component<Probe>("p"); });
    rt.scenes().register_scene("Pits", pits);
    rt.scenes().register_scene("Broken", [](Scene& scene) {
      // Made before the throw on purpose: the journal must then show "Half.p destroyed" with no
      // "created" before it, since a scene that fails to build runs no start-up hooks.
      scene.create_object("Half").add_component<Probe>("p");
      throw SceneError("the track has no start box");
    });
    rt.scenes().register_scene("Unreadable", std::make_shared<UnreadableSource>());
  }

  // load() merely asks, and the frame after it carries out the swap. Emptying the journal at the
  // end lets a test compare whole frames without Track's own start-up entries in them.
  void start_on_track() {
    rt.scenes().load("Track");
    rt.frame(1.0 / 60);
    rt.state<Journal>().take();
  }

  // Kept here as well as in the manager, so a test can read prepared_on after the load.
  std::shared_ptr<PitsSource> pits = std::make_shared<PitsSource>();
  Runtime rt;
};

TEST(CoreScenes, ALoadTakesEffectAtTheStartOfTheNextFrameOrLeavesTheSceneRunning) {
  struct Case {
    std::string what;
    std::function<void(SceneManager&)> ask;
    // The active name once the frame after the request has run. The frame field below lists that
    // frame's journal in full and in order, and an empty log means that no line may be written.
    std::string scene_after;
    std::vector<std::string> frame;
    std::string log;
  };
  // The journal of a frame in which no swap came about: the old scene ticks as if nothing had been
  // asked, and its probe is neither deactivated nor started again.
  const std::vector<std::string> stays = {"frame", "Grid.p tick"};
  const std::string unknown = "Scene \"Nowhere\" couldn't be loaded: no scene has that name";
  const std::string unreadable =
      "Scene \"Unreadable\" failed to load, staying in \"Track\": pits.json: line 3: unknown key "
      "\"gates\"";
  const std::vector<Case> cases = {
      {"a known scene",
       [](SceneManager& m) { m.load("Pits"); },
       "Pits",
       {"frame", "Grid.p deactivated", "Grid.p destroyed", "Lane.p created", "Lane.p activated",
        "Lane.p start", "Lane.p tick"},
       ""},
      {"an unknown name", [](SceneManager& m) { m.load("Nowhere"); }, "Track", stays, unknown},
      {"an unknown name, asynchronously", [](SceneManager& m) { m.load_async("Nowhere"); }, "Track",
       stays, unknown},
      {"a builder that throws",
       [](SceneManager& m) { m.load("Broken"); },
       "Track",
       {"frame", "Half.p destroyed", "Grid.p tick"},
       "Scene \"Broken\" failed to load, staying in \"Track\": the track has no start box"},
      {"a file that can't be read", [](SceneManager& m) { m.load("Unreadable"); }, "Track", stays,
       unreadable},
      {"a file that can't be read, asynchronously",
       [](SceneManager& m) {
         // With no frames to wait, the asynchronous load is settled in the very next frame, so
         // this case can be judged after a single play_frame() like the synchronous ones.
         m.async_load_frames = 0;
         m.load_async("Unreadable");
       },
       "Track", stays, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new runtime for each case, so the log and the journal hold nothing from the case before.
    Circuit circuit;
    EXPECT_EQ(circuit.rt.scenes().active_scene_name(), "");
    circuit.start_on_track();
    c.ask(circuit.rt.scenes());
    // The request alone must change nothing: the swap belongs to the start of the next frame, and
    // code still running in this one goes on seeing Track.
    EXPECT_EQ(circuit.rt.scenes().active_scene_name(), "Track");
    play_frame(circuit.rt);
    EXPECT_EQ(circuit.rt.scenes().active_scene_name(), c.scene_after);
    EXPECT_THAT(circuit.rt.state<Journal>().take(), ElementsAreArray(c.frame));
    std::vector<std::string> log;
    // An empty text in the table becomes an empty list, not a list with one blank line, which
    // would not match a silent log.
    if (!c.log.empty()) log.push_back(c.log);
    EXPECT_THAT(circuit.rt.log().lines(), ElementsAreArray(log));
    EXPECT_FALSE(circuit.rt.scenes().is_loading());
  }
}

TEST(CoreScenes, AnAdjustmentChangesTheNextLoadOnlyBeforeAnyOfItsHooks) {
  Circuit circuit;
  circuit.start_on_track();
  SceneManager& scenes = circuit.rt.scenes();
  // Runs after build() has made Lane but before its probe hears anything, so even the first hook,
  // "created", already reports the new name Fast.
  scenes.adjust_next_load("Pits", [](Scene& scene) { scene.object_at("/Lane")->set_name("Fast"); });
  // Waits for a load of Track that doesn't come in this test, so running it at all, say during a
  // load of Pits, is a failure.
  scenes.adjust_next_load("Track", [](Scene&) { ADD_FAILURE() << "Track was not loaded"; });
  scenes.async_load_frames = 0;
  scenes.load_async("Pits");
  play_frame(circuit.rt);
  EXPECT_THAT(circuit.rt.state<Journal>().take(),
              ElementsAre("frame", "Grid.p deactivated", "Grid.p destroyed", "Fast.p created",
                          "Fast.p activated", "Fast.p start", "Fast.p tick"));

  // The adjustment was used up by the load before, so the same scene comes out as its source
  // builds it, with Lane under its own name.
  scenes.load("Pits");
  play_frame(circuit.rt);
  EXPECT_THAT(circuit.rt.state<Journal>().take(), testing::Contains("Lane.p created"));

  // One that throws fails its load as a bad scene file would, and is gone with it.
  scenes.adjust_next_load("Pits", [](Scene&) { throw SceneError("no lane \"Slow\""); });
  scenes.load("Pits");
  play_frame(circuit.rt);
  EXPECT_THAT(circuit.rt.log().lines(),
              ElementsAre("Scene \"Pits\" failed to load, staying in \"Pits\": no lane \"Slow\""));
  scenes.load("Pits");
  play_frame(circuit.rt);
  // The log keeps its lines from frame to frame, so a size still at 1 means that this second load
  // added no failure. The journal was not emptied after the failed load, so the next check covers
  // both frames, hence Contains.
  EXPECT_THAT(circuit.rt.log().lines(), testing::SizeIs(1));
  EXPECT_THAT(circuit.rt.state<Journal>().take(), testing::Contains("Lane.p created"));
}

TEST(CoreScenes, AnAsyncLoadPreparesOnAnotherThreadWhileTheOldSceneTicksItsFrames) {
  for (const int frames : {0, 1, 2, 5}) {
    SCOPED_TRACE(frames);
    Circuit circuit;
    circuit.start_on_track();
    circuit.rt.scenes().async_load_frames = frames;
    circuit.rt.scenes().load_async("Pits");
    int old_ticks = 0;
    // The bound on old_ticks ends the loop if the swap comes late. With frames = 2, two frames
    // tick Grid and the third swaps, leaving old_ticks at 2; a swap still missing by then would
    // bring it to 3 and fail the check below instead of looping on.
    while (circuit.rt.scenes().active_scene_name() == "Track" && old_ticks <= frames) {
      EXPECT_TRUE(circuit.rt.scenes().is_loading());
      play_frame(circuit.rt);
      for (const std::string& entry : circuit.rt.state<Journal>().take())
        old_ticks += entry == "Grid.p tick";
    }
    EXPECT_EQ(old_ticks, frames);
    EXPECT_EQ(circuit.rt.scenes().active_scene_name(), "Pits");
    EXPECT_FALSE(circuit.rt.scenes().is_loading());
    ASSERT_NE(circuit.rt.scenes().find("Lane"), nullptr);
    // Lane's name is the result of prepare(), so finding it above shows that prepare() has run and
    // that the id compared here was really set.
    EXPECT_NE(circuit.pits->prepared_on, std::this_thread::get_id());
  }
}

// Reads its scene only once the test lets it, so the test can act while the load is under way.
class HeldSource : public SceneSource {
 public:
  explicit HeldSource(std::shared_future<void> go) : go_(std::move(go)) {}
  std::any prepare() const override {
    // Holds up the thread that reads the scene until the test fulfils its promise. Once that is
    // done, wait() returns at once.
    go_.wait();
    return std::string("Held");
  }
  void build(Scene& scene, const std::any& prepared) const override {
    scene.create_object(std::any_cast<std::string>(prepared));
  }

 private:
  std::shared_future<void> go_;
};

TEST(CoreScenes, ASceneRegisteredAgainMidLoadFinishesTheLoadFromTheSourceItWasReading) {
  Circuit circuit;
  circuit.start_on_track();
  SceneManager& scenes = circuit.rt.scenes();
  std::promise<void> go;
  scenes.register_scene("Garage", std::make_shared<HeldSource>(go.get_future().share()));
  scenes.async_load_frames = 0;
  scenes.load_async("Garage");
  // The only other owner of the source being read goes here.
  scenes.register_scene("Garage", [](Scene& scene) { scene.create_object("Rebuilt"); });
  // Has to come before the frame: with async_load_frames at 0 that frame waits for prepare(),
  // which would itself still be waiting for this promise.
  go.set_value();
  play_frame(circuit.rt);
  EXPECT_EQ(scenes.active_scene_name(), "Garage");
  EXPECT_NE(scenes.find("Held"), nullptr);
  EXPECT_EQ(scenes.find("Rebuilt"), nullptr);

  // The load under way kept its old source, but the next one must take the new registration.
  scenes.load("Garage");
  play_frame(circuit.rt);
  EXPECT_NE(scenes.find("Rebuilt"), nullptr);
}

// Counts its ticks, its routine's frames and its beats, all of which must go on across a swap.
class Tuner : public Component {
 public:
  int ticks = 0, routine_frames = 0, beats = 0;
  void beat() { ++beats; }

 protected:
  void on_start() override {
    // Both are started once, in on_start(). A survivor isn't started again by a swap, so the
    // counts below would stop growing if the swap dropped the routine or the repeating call, and
    // would grow too fast if it doubled them.
    start_routine(count_frames());
    invoke_repeating("Beat", 0.0, 0.5);
  }
  void on_tick() override { ++ticks; }

 private:
  Routine count_frames() {
    while (true) {
      // Waiting comes before counting, so the frame that starts the routine isn't counted: 60
      // frames give 60 ticks but 59 routine frames.
      co_await next_frame();
      ++routine_frames;
    }
  }
};

TEST(CoreScenes, SurvivorsMoveOverWithTheirStateWhileTheRestIsDestroyed) {
  Circuit circuit;
  Runtime& rt = circuit.rt;
  // The handler's text must match the one on_start() passes to invoke_repeating(), which finds the
  // method by that name.
  rt.registry().add<Tuner>("Tuner").handler("Beat", &Tuner::beat);
  rt.scenes().register_scene("Stable", [](Scene& scene) {
    SceneObject& music = scene.create_object("Music");
    music.add_component<Tuner>();
    music.add_component<Probe>("m");
    scene.create_object("Speaker", &music).add_component<Probe>("s");
    scene.create_object("Grid").add_component<Probe>("p");
  });
  rt.scenes().load("Stable");
  play_frames(rt, 60);
  SceneObject* music = rt.scenes().find("Music");
  ASSERT_NE(music, nullptr);
  rt.scenes().find("Speaker")->set_survives_scene_changes(true);  // marks the whole tree
  Tuner& tuner = *music->get_component<Tuner>();
  EXPECT_EQ(tuner.ticks, 60);
  EXPECT_EQ(tuner.routine_frames, 59);
  EXPECT_EQ(tuner.beats, 2);
  rt.state<Journal>().take();

  rt.scenes().load("Pits");
  play_frame(rt);

  EXPECT_THAT(rt.state<Journal>().take(),
              ElementsAre("frame", "Grid.p deactivated", "Grid.p destroyed", "Lane.p created",
                          "Lane.p activated", "Lane.p start", "Music.m tick", "Speaker.s tick",
                          "Lane.p tick"));
  EXPECT_EQ(rt.scenes().active_scene_name(), "Pits");
  // The same address as before the swap: survivors are moved, not rebuilt, which is what keeps the
  // music pointer and the tuner reference usable here.
  EXPECT_EQ(rt.scenes().find("Music"), music);
  EXPECT_EQ(&music->scene(), &rt.scenes().survivors());
  EXPECT_EQ(music->scene().name(), "DontDestroyOnLoad");
  // A scene's own find() looks in that scene alone, while the manager's find() also covers the
  // survivors.
  EXPECT_EQ(rt.scenes().current()->find("Music"), nullptr);
  EXPECT_EQ(rt.scenes().find("Speaker")->parent(), music);
  EXPECT_EQ(rt.scenes().find("Grid"), nullptr);
  // The swap's frame and these 59 make another 60, so ticks go from 60 to 120 and beats from 2 to
  // 4, with no frame lost to the swap.
  play_frames(rt, 59);
  EXPECT_EQ(tuner.ticks, 120);
  EXPECT_EQ(tuner.routine_frames, 119);
  EXPECT_EQ(tuner.beats, 4);
  EXPECT_THAT(rt.log().lines(), IsEmpty());
}

// A scene loaded again, built the same way, never carries a layout the scenes had before: what
// a cache found in the old scene is never taken for the new one's.
TEST(CoreScenes, AReloadedSceneNeverRepeatsALayoutOfTheScenesBefore) {
  Circuit circuit;
  Runtime& rt = circuit.rt;
  circuit.start_on_track();
  std::vector<SceneManager::Layout> seen = {rt.scenes().layout()};
  // Track over Track comes first, the case where old and new are built exactly alike; the last
  // Track must then also differ from the two before Pits.
  for (const char* name : {"Track", "Pits", "Track"}) {
    SCOPED_TRACE(name);
    rt.scenes().load(name);
    rt.frame(1.0 / 60);
    const SceneManager::Layout now = rt.scenes().layout();
    // Compared with every layout seen so far, not just the latest, because a value that came round
    // again after Pits would also mislead a cache.
    for (const SceneManager::Layout& before : seen)
      EXPECT_NE(now.current, before.current);
    seen.push_back(now);
  }
}

}  // namespace
}  // namespace trackpaws::core_test
