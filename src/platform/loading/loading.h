#pragma once

// LoadingScreenLoader: scene loads behind a loading screen.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace trackpaws {

class Runtime;
class SceneObject;

// Shows a loading screen and loads one of the scenes it knows in the background; the current
// scene runs on until the new one replaces it, loading screen and all.
class LoadingScreenLoader : public Component {
 public:
  std::vector<std::string> scenes;
  SceneObject* loadingScreen = nullptr;  // none: the loader's own object

  // The "LoadScene" handler. A name missing from `scenes`, or a request while another scene is
  // loading (a double tap), logs a line and changes nothing.
  void load_scene(const std::string& name);
};

// Registers LoadingScreenLoader.
void install_loading(Runtime& runtime);

}  // namespace trackpaws
