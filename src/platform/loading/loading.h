#pragma once

// LoadingScreenLoader: scene loads behind a loading screen.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class Runtime;
class SceneObject;

// Shows a loading screen and loads one of the scenes it knows in the background; the current
// scene runs on until the new one replaces it, loading screen and all. The screen stays at least
// `minimumShowTime` seconds (scaled time), so what the old scene set to happen on it does.
class LoadingScreenLoader : public Component {
 public:
  std::vector<std::string> scenes;
  SceneObject* loadingScreen = nullptr;  // none: the loader's own object
  float minimumShowTime = 0.0f;

  // The "LoadScene" handler. A name missing from `scenes`, or a request while another scene is
  // loading (a double tap), logs a line and changes nothing.
  void load_scene(const std::string& name);

 protected:
  // A screen hidden while it holds ends the hold, and the load with it.
  void on_deactivated() override { holding_ = false; }

 private:
  Routine load_after_minimum(std::string name);

  bool holding_ = false;  // showing the screen before the load starts
};

// Registers LoadingScreenLoader.
void install_loading(Runtime& runtime);

}  // namespace trackpaws
