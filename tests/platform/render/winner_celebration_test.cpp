// The game's own race scene: the player's runner celebrates once the race is won, and not before.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game.h"
#include "menu/race_mode.h"
#include "platform/looks/animal_model.h"
#include "platform/store/preferences.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"
#include "shipped_scene.h"

namespace trackpaws {
namespace {

// A quick race with `runner` equipped, won once it is under way.
void celebrates_a_win(const char* runner) {
  Runtime rt;
  install_game(rt);
  rt.preferences().set_string(keys::EquipedItem, runner);
  rt.state<RaceModeState>().raceMode = GameMode::QuickRace;
  render_test::run_shipped_scene(rt, "GamePlay", 60 * 13);
  gameManager* manager = find_game_manager(rt);
  ASSERT_TRUE(manager->gameStart);
  const SceneObject* player = rt.scenes().find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  const AnimalModel* animal = player->get_component<AnimalModel>();
  ASSERT_NE(animal, nullptr);
  // How far it rises (in leg lengths), rears or turns over a second.
  auto liveliest = [&] {
    float most = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
      rt.frame(1.0 / 60);
      const AnimalPose pose = animal->pose();
      most = std::max({most, pose.body_lift / animal->species->legLength, pose.body_pitch,
                       std::abs(pose.body_turn)});
    }
    return most;
  };
  const float racing = liveliest();
  manager->LevelCompleted();
  const float won = liveliest();
  EXPECT_LT(racing, 0.2f);
  EXPECT_GT(won, 0.3f) << "no celebration";
}

TEST(WinnerCelebration, ThePlayersRunnerCelebratesAWonRace) {
  for (const char* runner : {"Husky", "WhiteTiger", "Tabby", "Rabbit"}) {
    SCOPED_TRACE(runner);
    celebrates_a_win(runner);
  }
}

}  // namespace
}  // namespace trackpaws
