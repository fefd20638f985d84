// Tests of the loading-screen loader.
#include "platform/loading/loading.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/ui/scene_text.h"
#include "platform/ui/ui.h"

namespace trackpaws {
namespace {

// Counts the frames its scene runs.
class FrameCounter : public Component {
 public:
  int ticks = 0;

 protected:
  void on_tick() override { ++ticks; }
};

// The loader tests count frames from this: a load takes three, and the swap to the new scene comes
// in the fourth.
constexpr int kLoadFrames = 3;

// A menu whose Play button asks the loader for a scene, and a race scene to go to.
class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() {
    install_ui(rt);
    install_loading(rt);
    // The menu's text names its components by type, so this one has to be registered before
    // load_menu runs.
    rt.registry().add<FrameCounter>("FrameCounter");
    rt.scenes().async_load_frames = kLoadFrames;
    // Race is the one scene registered here. Stable is in the loader's list without being
    // registered, which gives the second refusal its case.
    rt.scenes().register_scene("Race", [](Scene& scene) { scene.create_object("Track"); });
  }

  // The loader's screen is a separate object unless `own_screen`, in which case the loader sits
  // on the (hidden) screen itself.
  void load_menu(const std::string& asked_for, bool own_screen = false) {
    // The order of these objects matters: the code below reaches LoadingScreen, Loader and Play by
    // their positions 1, 2 and 3. An object added before them shifts those numbers.
    Json menu = Json::parse(R"({"scene": "Menu", "objects": [
      {"name": "Menu", "components": [{"type": "FrameCounter"}]},
      {"name": "LoadingScreen", "active": false, "components": []},
      {"name": "Loader", "components": []},
      {"name": "Play", "components": [{"type": "UiButton",
        "fields": {"onClick": [{"handler": "LoadScene"}]}}]}]})");
    Json loader = Json::parse(R"({"type": "LoadingScreenLoader",
      "fields": {"scenes": ["Shop", "Race", "Stable"]}})");
    // With its own screen the field is left out, and the loader shows the object it sits on.
    if (!own_screen) loader["fields"]["loadingScreen"] = "@/LoadingScreen";
    menu["objects"][own_screen ? 1 : 2]["components"].push_back(loader);
    // A reference into the menu, so the target and argument set through it end up in the text that
    // is loaded.
    Json& binding = menu["objects"][3]["components"][0]["fields"]["onClick"][0];
    binding["target"] =
        own_screen ? "@/LoadingScreen:LoadingScreenLoader" : "@/Loader:LoadingScreenLoader";
    binding["arg"] = asked_for;
    files.load(rt, menu.dump());
    // The pointers taken from here belong to this scene. A test that calls load_menu again gets
    // them set anew and must not keep the old ones.
    const Scene& loaded = *rt.scenes().current();
    counter = loaded.object_at("/Menu")->get_component<FrameCounter>();
    screen = loaded.object_at("/LoadingScreen");
    play = loaded.object_at("/Play")->get_component<UiButton>();
  }
  void frame() { rt.frame(1.0 / 60); }
  std::string current() { return rt.scenes().active_scene_name(); }

  Runtime rt;
  SceneTextFolder files;
  FrameCounter* counter = nullptr;
  SceneObject* screen = nullptr;
  UiButton* play = nullptr;
};

class LoaderScreen : public LoaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoaderScreen, ShowsTheScreenAndSwapsOnceTheSceneIsLoaded) {
  load_menu("Race", GetParam());
  // The counter may already have run, so the loop compares against this starting value.
  const int ticks_before = counter->ticks;

  ASSERT_TRUE(play->click());
  EXPECT_TRUE(screen->active_in_hierarchy());
  // The menu plays on, screen shown, while the race loads.
  for (int i = 1; i <= kLoadFrames; ++i) {
    frame();
    EXPECT_EQ(current(), "Menu");
    EXPECT_EQ(counter->ticks, ticks_before + i);
    EXPECT_TRUE(screen->active_in_hierarchy());
  }
  // The fourth frame makes the swap. From here the menu's counter and screen belong to a scene
  // that is no longer current, so the checks turn to the runtime.
  frame();
  EXPECT_EQ(current(), "Race");
  // Track is created by the race's builder, so finding it shows that the scene was built and not
  // just named.
  EXPECT_NE(rt.scenes().find("Track"), nullptr);
  EXPECT_TRUE(rt.log().lines().empty());
}

INSTANTIATE_TEST_SUITE_P(LoadingScreenLoader, LoaderScreen, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "OwnObject" : "SeparateObject");
                         });

TEST_F(LoaderTest, RefusesScenesItCannotLoad) {
  struct Refusal {
    const char* scene;
    const char* line;
  };
  const Refusal cases[] = {
      {"Credits",
       R"(LoadingScreenLoader on "/Loader": "Credits" is not one of its scenes; nothing loaded)"},
      {"Stable",
       R"(LoadingScreenLoader on "/Loader": "Stable" is in its list, but no scene has that name)"},
  };
  for (const Refusal& refusal : cases) {
    load_menu(refusal.scene);
    ASSERT_EQ(current(), "Menu") << ::testing::PrintToString(rt.log().lines());
    rt.log().clear();

    // The click itself succeeds even for a scene that is refused; the refusal shows in the log and
    // in the screen staying hidden.
    EXPECT_TRUE(play->click());
    // Runs from 0 to 3, four frames, as many as a real load needs to reach its swap, so a scene
    // loading by mistake would show.
    for (int i = 0; i <= kLoadFrames; ++i)
      frame();
    EXPECT_FALSE(screen->active_self()) << refusal.scene;
    EXPECT_EQ(current(), "Menu") << refusal.scene;
    EXPECT_THAT(rt.log().lines(), ::testing::ElementsAre(refusal.line));
  }
}

TEST_F(LoaderTest, IgnoresASecondRequestWhileLoading) {
  load_menu("Race");
  ASSERT_TRUE(play->click());
  frame();
  ASSERT_TRUE(play->click());
  // Starts at 2 because one frame ran between the clicks. Frames 2 and 3 still show the menu and
  // the next one swaps, so the second click neither restarts nor delays the load.
  for (int i = 2; i <= kLoadFrames; ++i) {
    frame();
    EXPECT_EQ(current(), "Menu");
  }
  frame();

  EXPECT_EQ(current(), "Race");
  EXPECT_TRUE(rt.log().contains(
      R"(LoadingScreenLoader on "/Loader": a scene is already loading; "Race" ignored)"));
}

}  // namespace
}  // namespace trackpaws
