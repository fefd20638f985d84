/*
 * Puts up a loading screen and starts a background scene load, either at once or after a timed
 * hold. A request must pass three checks before anything changes, so a refused one leaves the
 * screen hidden.
 */
#include "platform/loading/loading.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace trackpaws {

void LoadingScreenLoader::load_scene(const std::string& name) {
  SceneManager& manager = runtime().scenes();
  const std::string where = "LoadingScreenLoader on \"" + object().path() + "\": ";
  if (std::find(scenes.begin(), scenes.end(), name) == scenes.end()) {
    runtime().log().write(where + "\"" + name + "\" is not one of its scenes; nothing loaded");
    return;
  }
  if (!manager.has_scene(name)) {
    runtime().log().write(where + "\"" + name + "\" is in its list, but no scene has that name");
    return;
  }
  // `holding_` covers the wait before the load begins, when the manager has nothing to report yet.
  if (manager.is_loading() || holding_) {
    runtime().log().write(where + "a scene is already loading; \"" + name + "\" ignored");
    return;
  }
  (loadingScreen ? *loadingScreen : object()).set_active(true);
  // If the routine doesn't start, the load goes ahead without the hold.
  if (minimumShowTime > 0.0f && start_routine(load_after_minimum(name))) return;
  manager.load_async(name);
}

// `name` is taken by value: the coroutine outlives the caller's string.
Routine LoadingScreenLoader::load_after_minimum(std::string name) {
  holding_ = true;
  co_await wait_seconds(minimumShowTime);
  holding_ = false;
  runtime().scenes().load_async(name);
}

void install_loading(Runtime& runtime) {
  runtime.registry()
      .add<LoadingScreenLoader>("LoadingScreenLoader")
      .field("scenes", &LoadingScreenLoader::scenes)
      .field("loadingScreen", &LoadingScreenLoader::loadingScreen)
      .field("minimumShowTime", &LoadingScreenLoader::minimumShowTime)
      .handler("LoadScene", &LoadingScreenLoader::load_scene);
}

}  // namespace trackpaws
