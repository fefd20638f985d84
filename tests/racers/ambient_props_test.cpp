// Tests of the scenery props.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "racers/ambient_props.h"
#include "racers/racers_fixture.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

using racers_test::kFrame;
using racers_test::PlayLog;

// A stand animal whose clips are queued from `candidates` clip players, whose default clips
// are "Clip0", "Clip1", ...; each clip lasts `clip_length` seconds, by default 0.5 s, so that
// every queued clip plays at once.
class AmbientPropsTest : public ::testing::Test {
 protected:
  // The sound setting is stored before a scene loads; 1 stands for on in these tests and 2 for
  // off. The clips are added to the runtime once, so each later load finds them by name.
  AmbientPropsTest() {
    install_game(rt);
    rt.preferences().set_int(keys::Sound, 1);
    rt.resources().add(std::make_unique<SoundClip>("First", 1.0f));
    rt.resources().add(std::make_unique<SoundClip>("Second", 1.0f));
  }

  void load_stand(int candidates, float clip_length = 0.5f) {
    const std::string name = "Stand" + std::to_string(candidates);
    // The builder sets `own` and `controller` anew, so after another load they point into the
    // scene just built.
    rt.scenes().register_scene(name, [this, candidates, clip_length](Scene& scene) {
      SceneObject& animal = scene.create_object("Animal");
      own = &animal.add_component<ClipPlayer>();
      // With automatic play off, a playing clip can only come from the controller's queue.
      own->playAutomatically = false;
      controller = &animal.add_component<AnimationsController>();
      // A start value that is no valid index lets a test see that nothing was chosen.
      controller->index = -1;
      for (int i = 0; i < candidates; ++i) {
        const std::string name = "Clip" + std::to_string(i);
        // The animal's own player holds a clip under each candidate's name, since it is the one
        // that plays. Its length counts: the 3 s test sees a 3 s clip although the candidate's is
        // 0.5 s.
        own->edit_clips().push_back({name, clip_length, 1.0f, WrapMode::Once});
        auto& candidate =
            scene.create_object("Candidate" + std::to_string(i)).add_component<ClipPlayer>();
        candidate.set_clips({{name, 0.5f}});
        candidate.defaultClip = name;
        candidate.playAutomatically = false;
        controller->animations.push_back(&candidate);
      }
    });
    rt.scenes().load(name);
  }

  void load_birds(std::vector<std::string> sounds) {
    // The scene is registered once and loaded again for each seed, so the list of sounds passed in
    // later calls has no effect.
    if (!rt.scenes().has_scene("Birds")) register_birds(std::move(sounds));
    rt.scenes().load("Birds");
  }

  void register_birds(std::vector<std::string> sounds) {
    // The names are captured by value because the builder runs at the load, after this function
    // has returned.
    rt.scenes().register_scene("Birds", [this, sounds](Scene& scene) {
      SceneObject& birds = scene.create_object("Birds");
      source = &birds.add_component<SoundSource>();
      auto& props = birds.add_component<playRandomSound>();
      for (const std::string& name : sounds)
        props.SoundFX.push_back(rt.resources().find<SoundClip>("sound", name));
    });
  }

  void run_until(double time) {
    // The small margin keeps rounding in the summed frame times from adding one more frame.
    while (rt.time() < time - 1e-9)
      rt.frame(kFrame);
  }

  Runtime rt;
  // It is built from `rt`, so it must be declared after it.
  PlayLog plays{rt};
  ClipPlayer* own = nullptr;
  AnimationsController* controller = nullptr;
  SoundSource* source = nullptr;
};

// Calls come at 1, 3, 5 s and so on. Each 0.5 s clip has ended well before the next call, so the
// player is silent just before a call and playing just after it. Sixty calls give each candidate
// many chances, and the third never comes up.
TEST_F(AmbientPropsTest, ThreeCandidatesQueueTheFirstTwoOnlyFromOneSecondEveryTwo) {
  load_stand(3);
  run_until(0.98);
  EXPECT_FALSE(own->is_playing());
  std::set<std::string> queued;
  for (int call = 0; call < 60; ++call) {
    const double due = 1.0 + 2.0 * call;
    run_until(due - 0.02);
    EXPECT_FALSE(own->is_playing()) << "before call " << call;
    run_until(due + 0.02);
    ASSERT_TRUE(own->is_playing()) << "call " << call;
    queued.insert(own->playing_clip());
  }
  EXPECT_EQ(queued, (std::set<std::string>{"Clip0", "Clip1"}));
}

TEST_F(AmbientPropsTest, NothingIsQueuedWhileTheGameIsStopped) {
  load_stand(3);
  rt.set_time_scale(0.0f);
  // This many frames would pass several calls if time ran; with it stopped, the first call still
  // waits for its second on the clock.
  for (int i = 0; i < 600; ++i)
    rt.frame(kFrame);
  EXPECT_FALSE(own->is_playing());
  rt.set_time_scale(1.0f);
  rt.frame(kFrame);
  run_until(1.02);
  EXPECT_TRUE(own->is_playing());
}

TEST_F(AmbientPropsTest, OneOrTwoCandidatesAlwaysQueueTheFirst) {
  for (const int candidates : {1, 2}) {
    load_stand(candidates);
    // The second case loads at a later time, so its calls are counted from its own load.
    const double start = rt.time();
    for (int call = 0; call < 10; ++call) {
      run_until(start + 1.02 + 2.0 * call);
      // The last of several candidates is left out of the choice, so with two only index 0
      // remains.
      EXPECT_EQ(controller->index, 0) << candidates << " candidates, call " << call;
      EXPECT_EQ(own->playing_clip(), "Clip0") << candidates << " candidates, call " << call;
    }
  }
}

TEST_F(AmbientPropsTest, NoCandidateQueuesNothing) {
  load_stand(0);
  // Six seconds cover the calls due at 1, 3 and 5 s.
  run_until(6.0);
  EXPECT_FALSE(own->is_playing());
  EXPECT_EQ(controller->index, -1);
}

// A clip of 3 s outlasts the 2 s between calls: each call queues one more behind the playing
// one, so the clips follow each other end to end (at 1, 4, 7 and 10 s) instead of restarting.
TEST_F(AmbientPropsTest, ClipsLongerThanTheIntervalQueueBehindThePlayingOne) {
  constexpr float kClipLength = 3.0f;
  load_stand(1, kClipLength);
  const double start = rt.time();
  struct Moment {
    double at;
    float seconds_in;
  };
  // The call at 3 s finds the first clip still playing: at 3.5 s it is 2.5 s in, where a restart
  // would give 0.5 s.
  for (const Moment& m : {Moment{1.5, 0.5f}, Moment{3.5, 2.5f}, Moment{4.5, 0.5f},
                          Moment{6.5, 2.5f}, Moment{7.5, 0.5f}, Moment{10.5, 0.5f}}) {
    run_until(start + m.at);
    ASSERT_TRUE(own->is_playing()) << "at " << m.at;
    // A queued clip starts in the frame after the one before it ends: a frame late each time.
    EXPECT_NEAR(own->clip_time("Clip0") * kClipLength, m.seconds_in, 0.1) << "at " << m.at;
  }
}

TEST_F(AmbientPropsTest, TwoSoundsAlwaysPlayTheFirstOnceWithTheSoundOn) {
  for (int seed = 1; seed <= 20; ++seed) {
    // Seeding comes before the load so that the choice made by the new scene draws from this seed.
    // Twenty seeds giving the same sound show that the second is never in the draw.
    rt.random().seed(static_cast<std::uint64_t>(seed));
    // The log outlives the scenes and is emptied so that the count below covers this load alone.
    plays.times.clear();
    load_birds({"First", "Second"});
    run_until(rt.time() + 3.0);
    EXPECT_EQ(source->clip, rt.resources().find<SoundClip>("sound", "First")) << "seed " << seed;
    EXPECT_EQ(plays.times.size(), 1u) << "seed " << seed;
  }
}

TEST_F(AmbientPropsTest, SoundSwitchedOffLeavesTheSourceAlone) {
  // Stored before the load, so it is in place when the props start.
  rt.preferences().set_int(keys::Sound, 2);
  load_birds({"First", "Second"});
  run_until(3.0);
  EXPECT_EQ(source->clip, nullptr);
  EXPECT_TRUE(plays.times.empty());
}

}  // namespace
}  // namespace trackpaws
