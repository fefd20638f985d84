// The shops' catalogue in the game's own scenes: every runner and opponent sold must be one the
// race can find, or the player meets an empty race.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game.h"
#include "menu/shop.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "race/game_manager.h"

namespace trackpaws {
namespace {

std::vector<std::string> names_of(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> names;
  for (const SceneObject* o : objects)
    names.push_back(o ? o->name() : "");
  return names;
}

template <class T>
std::vector<T*> every_component(Scene& scene) {
  std::vector<T*> found;
  for (const auto& o : scene.objects())
    for (T* t : o->get_components<T>())
      found.push_back(t);
  return found;
}

class Catalogue : public ::testing::Test {
 protected:
  Catalogue() {
    install_game(rt);
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load("GamePlay");
    rt.frame(1.0 / 60);
    const gameManager* race = find_game_manager(rt);
    players = names_of(race->playerAnimals);
    opponents = names_of(race->opponentAnimals);
    rt.scenes().load("MainMenu");
    rt.frame(1.0 / 60);
  }

  Runtime rt;
  std::vector<std::string> players;
  std::vector<std::string> opponents;
};

TEST_F(Catalogue, EveryRunnerSoldIsARunnerOfTheRace) {
  const std::vector<StoreManager*> shops = every_component<StoreManager>(*rt.scenes().current());
  ASSERT_GE(shops.size(), 4u) << "a runner shop per kind";
  for (const StoreManager* shop : shops) {
    for (const std::string& name : shop->ItemNames)
      EXPECT_NE(std::find(players.begin(), players.end(), name), players.end())
          << shop->object().path() << " sells " << name << ", which the race does not have";
  }
}

// The race finds the opponent by its runner's position and shows the opponent model there.
TEST_F(Catalogue, EveryOpponentSoldIsAnOpponentOfTheRace) {
  const std::vector<OpponentStore*> shops = every_component<OpponentStore>(*rt.scenes().current());
  ASSERT_EQ(shops.size(), 1u);
  for (const std::string& name : shops[0]->ItemNames) {
    const auto at = std::find(players.begin(), players.end(), name);
    ASSERT_NE(at, players.end()) << "the race does not have " << name;
    const auto i = static_cast<std::size_t>(at - players.begin());
    ASSERT_LT(i, opponents.size()) << name << " has no opponent model in the race";
    EXPECT_EQ(opponents[i], name);
  }
}

// Every list holds one entry per model, the first item is free, and a dearer item is no weaker.
TEST_F(Catalogue, ListsMatchAndPricesRiseWithTheStats) {
  std::vector<Shop*> shops;
  for (Shop* shop : every_component<Shop>(*rt.scenes().current()))
    shops.push_back(shop);
  ASSERT_GE(shops.size(), 5u);
  for (const Shop* shop : shops) {
    SCOPED_TRACE(shop->object().path());
    const std::size_t items = shop->ModelSwipe.size();
    ASSERT_GE(items, 1u);
    EXPECT_EQ(shop->StaminaValues.size(), items);
    EXPECT_EQ(shop->SpeedValues.size(), items);
    EXPECT_EQ(shop->ExperienceValues.size(), items);
    ASSERT_EQ(shop->ItemPrices.size(), items);
    EXPECT_EQ(shop->ItemNames.size(), items);
    EXPECT_EQ(shop->ItemPrices[0], 0);
    for (std::size_t i = 1; i < items; ++i) {
      auto total = [&](std::size_t n) {
        return shop->StaminaValues[n] + shop->SpeedValues[n] + shop->ExperienceValues[n];
      };
      EXPECT_GT(shop->ItemPrices[i], shop->ItemPrices[i - 1]) << "item " << i;
      EXPECT_GE(total(i), total(i - 1)) << "item " << i;
    }
  }
}

}  // namespace
}  // namespace trackpaws
