#pragma once

// The ads' tests' fixture: the game's types and the ads' fixture scene.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "game.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace trackpaws::ads_test {

// The fixture scene's manager with the game's types, run at a fixed frame time.
class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() { install_game(rt); }

  // Loads the scene (again), runs its first frame; `settle` runs on until the network has
  // initialised and answered the first loads.
  void load(bool settle = true, const std::string& file = "ads.json") {
    rt.scenes().load(
        register_scene_file(rt, std::string(TRACKPAWS_TEST_DATA) + "/ads/fixtures/" + file));
    rt.frame(dt);
    if (settle) seconds(2.0);
  }
  void seconds(double s) {
    for (long i = std::lround(s / dt); i > 0; --i)
      rt.frame(dt);
  }
  void network(const std::string& setting) {
    for (const AdSetting& s : parse_ad_settings(setting))
      rt.state<AdService>().apply(s, true);
  }

  Velmor::AdLayerState& layer() { return rt.state<Velmor::AdLayerState>(); }
  std::size_t mark() { return rt.log().lines().size(); }
  // The lines logged since `mark`.
  std::vector<std::string> logged_since(std::size_t from) {
    const auto& lines = rt.log().lines();
    return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
  }
  long count(const std::string& line) {
    return std::count(rt.log().lines().begin(), rt.log().lines().end(), line);
  }

  Runtime rt;
  double dt = 0.1;
};

}  // namespace trackpaws::ads_test
