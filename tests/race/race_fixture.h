#pragma once

// The small race scene the race controller's tests load.

#include <string>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "game.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "race/game_manager.h"

namespace trackpaws::race_test {

// The small race scene the controller's scenario scripts use, loaded with the game's types and
// run at a fixed frame time.
class RaceFixture : public ::testing::Test {
 protected:
  RaceFixture() { install_game(rt); }

  // Loads the scene with the given race mode and runs its first frame, which sets the race up.
  void load(const std::string& mode) {
    load_file("/scenarios/fixtures/race_controller.json", mode);
  }
  // The same for another scene file under tests/.
  void load_file(const std::string& file, const std::string& mode) {
    rt.state<RaceModeState>().raceMode = race_mode_named(mode);
    rt.scenes().load(register_scene_file(rt, std::string(TRACKPAWS_TEST_DATA) + file));
    rt.frame(dt);
    gm = find_game_manager(rt);
    ASSERT_NE(gm, nullptr);
  }

  SceneObject& at(const std::string& path) {
    SceneObject* object = rt.scenes().current()->object_at(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  bool active(const std::string& path) { return at(path).active_in_hierarchy(); }

  void frames(int count) {
    for (int i = 0; i < count; ++i)
      rt.frame(dt);
  }
  // Runs frames until the game clock reaches `time` (within a frame).
  void run_until(double time) {
    while (rt.time() < time - 1e-9)
      rt.frame(dt);
  }

  std::vector<std::string> ad_calls() const {
    std::vector<std::string> names;
    for (const Velmor::AdCall& call : Velmor::AdManager::calls(const_cast<Runtime&>(rt)))
      names.push_back(call.operation);
    return names;
  }

  // The ad calls made after the first `skipped`.
  std::vector<std::string> ad_calls_after(std::size_t skipped) const {
    std::vector<std::string> all = ad_calls();
    all.erase(all.begin(),
              all.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, all.size())));
    return all;
  }

  Preferences& prefs() { return rt.preferences(); }

  Runtime rt;
  gameManager* gm = nullptr;
  double dt = 0.05;
};

}  // namespace trackpaws::race_test
