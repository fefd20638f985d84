/*
 * Picks a scene, from the folder or built in code, and plays it through the script driver with a
 * short script written here, so the demonstration takes the same path as a script run.
 */
#include "app/headless/demo.h"

#include <cmath>
#include <sstream>

#include "app/scenario/scenario_driver.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

// Says how far it has come once a second, so the demonstration shows frames going by.
class DemoRunner : public Component {
 protected:
  void on_tick() override {
    const Runtime& rt = runtime();
    // True only on the frame that crosses a whole second: with frames of 0.25 s, 0.75 to 1.0
    // writes a line and 1.0 to 1.25 doesn't.
    if (std::floor(rt.time()) > std::floor(rt.time() - rt.delta_time())) {
      runtime().log().write("Runner at " + std::to_string(static_cast<int>(rt.time())) + " s");
    }
  }
};

std::string demonstration_scene(Runtime& runtime) {
  runtime.scenes().register_scene("Demo", [](Scene& scene) {
    SceneObject& track = scene.create_object("Track");
    scene.create_object("Runner", &track).add_component<DemoRunner>();
  });
  return "Demo";
}
}  // namespace

int run_demo(ScenarioDriver& driver, const std::optional<fs::path>& scenes_folder) {
  Runtime& runtime = driver.runtime();
  std::optional<std::string> scene;
  if (scenes_folder) scene = register_first_scene_file(runtime, *scenes_folder);
  // A folder that yields no scene falls back to the built-in one, just as no folder does.
  const std::string name = scene ? *scene : demonstration_scene(runtime);
  std::istringstream script("load " + script_word(name) +
                            "\nprint scene\nseconds 3\nprint frame\nprint time\n");
  return driver.run(script, "demo");
}

}  // namespace trackpaws
