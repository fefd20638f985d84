// A loading screen that stays its set time before the scene behind it loads.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/loading/loading.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;

// A shop whose loading screen carries the loader and stays 2.5 s, and the race behind it.
class LoaderHold : public ::testing::Test {
 protected:
  LoaderHold() {
    install_loading(rt);
    rt.scenes().async_load_frames = 3;
    rt.scenes().register_scene("Race", [](Scene& scene) { scene.create_object("Track"); });
    files.load(rt, R"({"scene": "Shop", "objects": [
      {"name": "LoadingScreen", "active": false, "components": [{"type": "LoadingScreenLoader",
        "fields": {"scenes": ["Race"], "minimumShowTime": 2.5}}]}]})");
    screen = rt.scenes().current()->object_at("/LoadingScreen");
    loader = screen->get_component<LoadingScreenLoader>();
  }
  // The frames until the race is the current scene, at most `limit`.
  int frames_until_race(int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      rt.frame(kFrame);
      if (rt.scenes().active_scene_name() == "Race") return i;
    }
    return -1;
  }

  Runtime rt;
  SceneTextFolder files;
  SceneObject* screen = nullptr;
  LoadingScreenLoader* loader = nullptr;
};

TEST_F(LoaderHold, TheScreenStaysItsSetTimeThenTheSceneLoadsBehindIt) {
  loader->load_scene("Race");
  EXPECT_TRUE(screen->active_in_hierarchy());
  EXPECT_EQ(frames_until_race(), 150 + 3 + 1) << "2.5 s, the 3 frames of the load, the swap";
  EXPECT_TRUE(rt.log().lines().empty());
}

TEST_F(LoaderHold, ASecondRequestWhileTheScreenHoldsIsIgnored) {
  loader->load_scene("Race");
  rt.frame(kFrame);
  loader->load_scene("Race");
  EXPECT_THAT(rt.log().lines(),
              ::testing::ElementsAre(R"(LoadingScreenLoader on "/LoadingScreen": a scene is )"
                                     R"(already loading; "Race" ignored)"));
  EXPECT_EQ(frames_until_race(), 149 + 3 + 1);
}

TEST_F(LoaderHold, AScreenHiddenWhileItHoldsLoadsNothingAndTheNextRequestWorks) {
  loader->load_scene("Race");
  rt.frame(kFrame);
  screen->set_active(false);
  EXPECT_EQ(frames_until_race(300), -1);
  loader->load_scene("Race");
  EXPECT_EQ(frames_until_race(), 150 + 3 + 1);
  EXPECT_TRUE(rt.log().lines().empty());
}

}  // namespace
}  // namespace trackpaws
