// Tests of cameras, scene lighting and the sky resource.
#include "platform/view/view.h"

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/ui/scene_text.h"
#include "platform/view/portrait_place.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// Runs small scenes through a real runtime and checks which camera is shown, how its matrices
// project, what scene lighting leaves in the render settings, how skies are read and when a
// portrait place moves its object. Scenes are built in code or from JSON, and a frame is run
// before most results are read. GoogleTest makes a new fixture for each test, so cameras, settings
// and log lines don't carry over from one test to the next.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() { install_view(rt); }

  // Runs one frame after loading, so callers can look at the scene's effects at once. The builders
  // capture test locals by reference, so a scene must not be loaded again once those locals are
  // gone.
  void load(const std::string& name, std::function<void(Scene&)> build) {
    rt.scenes().register_scene(name, std::move(build));
    rt.scenes().load(name);
    rt.frame(1.0 / 60);
  }

  // Goes through the registered "sky" reader, as the refusal test does, instead of filling a
  // SkyMaterial by hand. The cast is unchecked and relies on that reader making a SkyMaterial.
  SkyMaterial* add_sky(const std::string& name, const char* data) {
    const auto read = *rt.registry().resource_reader("sky");
    return static_cast<SkyMaterial*>(&rt.resources().add(read(name, Json::parse(data))));
  }

  Camera& add_camera(Scene& scene, const std::string& name, int depth) {
    Camera& camera = scene.create_object(name).add_component<Camera>();
    camera.depth = depth;
    return camera;
  }

  Runtime rt;
};

// Starts with two cameras of depth 9 that must both lose to depth 5, one because it is disabled
// and the other because its object is inactive. The later steps change one condition at a time.
TEST_F(ViewTest, TheEnabledCameraOnAnActiveObjectWithTheHighestDepthIsShown) {
  Camera *low = nullptr, *high = nullptr, *disabled = nullptr, *hidden = nullptr;
  load("Race", [&](Scene& scene) {
    low = &add_camera(scene, "Low", 0);
    high = &add_camera(scene, "High", 5);
    disabled = &add_camera(scene, "Disabled", 9);
    disabled->set_enabled(false);
    hidden = &add_camera(scene, "Hidden", 9);
    hidden->object().set_active(false);
  });
  EXPECT_EQ(active_camera(rt), high);

  high->set_enabled(false);
  rt.frame(1.0 / 60);
  EXPECT_EQ(active_camera(rt), low);

  hidden->object().set_active(true);
  rt.frame(1.0 / 60);
  EXPECT_EQ(active_camera(rt), hidden);

  // Of equal depths the later one draws over the other.
  low->depth = 9;
  // No frame runs from here on, so active_camera must answer from the depths and switches as they
  // are at the call. Both cameras now have depth 9, and the one created later wins.
  EXPECT_EQ(active_camera(rt), hidden);
  hidden->object().set_active(false);
  low->set_enabled(false);
  // All four cameras are now out: two were disabled earlier, and these two have just been switched
  // off.
  EXPECT_EQ(active_camera(rt), nullptr);
}

TEST_F(ViewTest, CameraLooksAlongItsForward) {
  Camera* camera = nullptr;
  load("Race", [&](Scene& scene) {
    camera = &add_camera(scene, "Main", 0);
    camera->object().set_local_position({0.0f, 2.0f, 0.0f});
    camera->object().set_local_rotation(rotation_from_euler({0.0f, 90.0f, 0.0f}));
  });
  // Projection times view takes a world point to clip space, and the lambda then divides by w to
  // get screen coordinates, where the centre is 0, 0.
  const glm::mat4 to_clip = camera->projection_matrix(16.0f / 9.0f) * camera->view_matrix();
  auto on_screen = [&](glm::vec3 world) {
    const glm::vec4 clip = to_clip * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
  };
  const SceneObject& placed = camera->object();

  // The points are built from the object's own directions, so the checks hold for whatever axis
  // the 90 degree turn makes forward.
  const glm::vec3 ahead = on_screen(placed.position() + 10.0f * placed.forward());
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
  // Depth between -1 and 1 means the point, 10 units ahead, lies between the near and far planes.
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(on_screen(placed.position() + 10.0f * placed.forward() + placed.right()).x, 0.0f);
  EXPECT_GT(on_screen(placed.position() + 10.0f * placed.forward() + placed.up()).y, 0.0f);
  // This point is checked before the divide, because dividing by a negative w would mirror it and
  // could make it look as if it were in front.
  const glm::vec4 behind = to_clip * glm::vec4(placed.position() - 10.0f * placed.forward(), 1.0f);
  EXPECT_LT(behind.w, 0.0f);
}

TEST_F(ViewTest, CameraReplacesBadNumbersWithDefaultsAndSaysSo) {
  Camera* camera = nullptr;
  load("Race", [&](Scene& scene) {
    camera = &add_camera(scene, "Main", 0);
    // Zero is outside the allowed range, whose ends don't count. The clip planes are each positive
    // but in the wrong order, so both go back to their defaults, not just one.
    camera->fieldOfView = 0.0f;
    camera->nearClip = 50.0f;
    camera->farClip = 10.0f;
  });

  EXPECT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_EQ(camera->nearClip, 0.3f);
  EXPECT_EQ(camera->farClip, 1000.0f);
  EXPECT_TRUE(rt.log().contains(
      "Camera on \"/Main\": fieldOfView 0 is not between 0 and 180 degrees; using 60"));
  EXPECT_TRUE(rt.log().contains(
      "Camera on \"/Main\": clip planes 50 to 10 need 0 < nearClip < farClip; using 0.3 to 1000"));
}

TEST_F(ViewTest, SceneLightingSetsTheRenderSettingsOfItsScene) {
  // The reference is taken once, before any scene is loaded, and read again after each load, so
  // the settings must stay the same object while scenes come and go.
  const RenderSettings& settings = rt.state<RenderSettings>();
  EXPECT_EQ(settings.skybox, nullptr);
  EXPECT_EQ(settings.ambientIntensity, 1.0f);

  SceneTextFolder files;
  files.load(rt, R"({
    "scene": "Menu",
    "resources": [{"kind": "sky", "name": "Dusk", "top": "#203060", "exposure": 0.8}],
    "objects": [
      {"name": "Lighting", "components": [{"type": "SceneLighting",
        "fields": {"skybox": "sky:Dusk", "ambientIntensity": 0.4}}]},
      {"name": "Sun", "rotation": [50, -30, 0],
       "components": [{"type": "Light", "fields": {"color": "#fff4e0", "intensity": 1.2}}]},
      {"name": "Main", "components": [{"type": "Camera",
        "fields": {"fieldOfView": 45, "nearClip": 0.1, "farClip": 500, "depth": 1}}]}]
  })");
  // Stops here if the text was not accepted and prints the log, since the lines below look up
  // objects that only that scene has.
  ASSERT_EQ(rt.scenes().active_scene_name(), "Menu") << ::testing::PrintToString(rt.log().lines());
  const SkyMaterial* dusk = rt.resources().find<SkyMaterial>("sky", "Dusk");
  ASSERT_NE(dusk, nullptr);
  EXPECT_EQ(settings.skybox, dusk);
  EXPECT_EQ(settings.ambientIntensity, 0.4f);
  // Each pair of hex digits becomes a fraction of 255, so #203060 gives 32/255, 48/255 and 96/255,
  // with alpha 1 as no fourth pair is given.
  EXPECT_EQ(dusk->top, (Color{0x20 / 255.0f, 0x30 / 255.0f, 0x60 / 255.0f, 1.0f}));
  EXPECT_EQ(dusk->exposure, 0.8f);
  // The description leaves out the horizon, so it must equal that of a freshly made sky.
  EXPECT_EQ(dusk->horizon, SkyMaterial("Default").horizon);
  EXPECT_EQ(rt.scenes().find("Sun")->get_component<Light>()->intensity, 1.2f);
  const Camera* shown = active_camera(rt);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->fieldOfView, 45.0f);
  EXPECT_EQ(shown->farClip, 500.0f);

  SkyMaterial* noon = add_sky("Noon", "{}");
  load("Race", [&](Scene& scene) {
    SceneLighting& lighting = scene.create_object("Lighting").add_component<SceneLighting>();
    lighting.skybox = noon;
    lighting.ambientIntensity = -2.0f;
  });
  EXPECT_EQ(settings.skybox, noon);
  // A negative intensity is raised to 0, not put back to the 1.0 the settings started with.
  EXPECT_EQ(settings.ambientIntensity, 0.0f);
  EXPECT_TRUE(
      rt.log().contains("SceneLighting on \"/Lighting\": ambientIntensity -2 is not a number of 0 "
                        "or above; using 0"));

  // A scene with no lighting of its own keeps what the last one set.
  load("Shop", [](Scene& scene) { scene.create_object("Counter"); });
  EXPECT_EQ(settings.skybox, noon);
}

// The cases cover a number out of range, a value of the wrong type, a colour with too few parts
// and an unknown key. Each message must begin its complaint with the name of the offending field.
TEST_F(ViewTest, SkyRefusesBadDescriptionsNamingTheProblem) {
  const auto read = *rt.registry().resource_reader("sky");
  struct Bad {
    const char* data;
    const char* message;
  };
  const Bad cases[] = {
      {R"({"exposure": -1})", "exposure: expected a number of 0 or above, got -1"},
      {R"({"exposure": "bright"})", R"(exposure: expected a number, got "bright")"},
      {R"({"top": [1, 0]})", "top: expected a colour"},
      {R"({"middle": "#ffffff"})", "middle: not a value a sky has"},
  };
  for (const Bad& bad : cases) {
    try {
      read("Day", Json::parse(bad.data));
      // Reached only if the reader did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << bad.data << " was read";
    } catch (const FieldError& e) {
      // Matching a part of the text leaves the error free to say more around it.
      EXPECT_THAT(e.what(), HasSubstr(bad.message)) << bad.data;
    }
  }
}

// A shop's model stands where a portrait screen's camera sees it above the panel, and back in its
// place as soon as the screen is turned wide again.
TEST_F(ViewTest, APortraitPlaceMovesItsObjectWhileTheScreenIsUpright) {
  SceneObject* stand = nullptr;
  load("Shop", [&](Scene& scene) {
    stand = &scene.create_object("Stand");
    stand->set_local_position({1.0f, 0.0f, 0.0f});
    stand->add_component<PortraitPlace>().portraitPosition = {-1.0f, 0.0f, 2.0f};
  });
  struct Case {
    int width, height;
    glm::vec3 at;
  };
  // Wide and upright sizes alternate, so each step must really move the stand, there and back more
  // than once. The square screen counts as wide: 1000 is not less than 1000, so the stand returns
  // to x = 1.
  const Case cases[] = {{1280, 720, {1.0f, 0.0f, 0.0f}},
                        {720, 1280, {-1.0f, 0.0f, 2.0f}},
                        {1000, 1000, {1.0f, 0.0f, 0.0f}},
                        {1080, 1920, {-1.0f, 0.0f, 2.0f}}};
  for (const Case& c : cases) {
    rt.input().set_screen_size(c.width, c.height);
    rt.frame(1.0 / 60);
    EXPECT_EQ(stand->local_position(), c.at) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace trackpaws
