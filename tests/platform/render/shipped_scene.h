#pragma once

// The game's own scenes run in a test's runtime, up to the frame a render test draws.

#include <string_view>

#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "race/game_manager.h"

namespace trackpaws::render_test {

// Loads the shipped scene `name` in `rt`, where the game is installed, and runs `frames` frames at
// 60 a second; in "GamePlay" the intro is skipped at 9 s, once its button shows, and the runners
// are off 3.5 s later.
inline void run_shipped_scene(Runtime& rt, std::string_view name, int frames) {
  register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
  rt.scenes().load(name);
  for (int frame = 0; frame < frames; ++frame) {
    if (name == "GamePlay" && frame == 60 * 9) find_game_manager(rt)->SkipAnimation();
    rt.frame(1.0 / 60);
  }
}

}  // namespace trackpaws::render_test
