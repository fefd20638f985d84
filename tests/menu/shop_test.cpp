// What the scenario scripts cannot reach: the ads a shop asks for while the race loads slowly,
// and the reward paid through the completion action.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "game.h"
#include "menu/race_mode.h"
#include "menu/shop.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

constexpr double kDt = 0.05;

class ShopFixture : public ::testing::Test {
 protected:
  ShopFixture() {
    install_game(rt);
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load(register_scene_file(
        rt, std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/shops.json"));
    rt.frame(kDt);
  }

  SceneObject& at(const std::string& path) { return *rt.scenes().current()->object_at(path); }
  void press(const std::string& path) { ASSERT_TRUE(at(path).get_component<UiButton>()->click()); }
  void run_until(double time) {
    while (rt.time() < time - 1e-9)
      rt.frame(kDt);
  }

  Runtime rt;
};

// A race that takes longer to load than a second gets its banner and interstitial while the
// loading screen shows, one second after Play.
TEST_F(ShopFixture, AdsShowOneSecondAfterLeavingForTheRace) {
  rt.scenes().async_load_frames = 60;
  for (const std::string mode : {"QuickRace", "One-To-One"}) {
    SCOPED_TRACE(mode);
    rt.state<RaceModeState>().raceMode = race_mode_named(mode);
    rt.scenes().load("ShopsFixture");
    rt.frame(kDt);
    const std::size_t before = Velmor::AdManager::calls(rt).size();
    press("/Carousel/Go");
    press("/DogShop/Equip");
    press("/DogShop/Play");
    if (mode == "One-To-One") {
      press("/OpponentShop/Equip");
      press("/OpponentShop/Play");
    }
    const double left = rt.time();
    run_until(left + 0.95);
    EXPECT_EQ(Velmor::AdManager::calls(rt).size(), before);
    run_until(left + 1.05);
    const auto& calls = Velmor::AdManager::calls(rt);
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].operation, "ShowMediumBanner");
    EXPECT_EQ(calls[before + 1].operation, "ShowInterstitial");
    EXPECT_NEAR(calls[before].time, left + 1.0, kDt);
    EXPECT_EQ(rt.scenes().current()->name(), "ShopsFixture");
  }
}

// GiveReward is what the ad layer calls once per reward: 1000 each time, and the label follows.
TEST_F(ShopFixture, EachRewardPaysOneThousand) {
  rt.preferences().set_int(keys::Cash, 250);
  press("/Carousel/Go");
  StoreManager& shop = *at("/DogShop").get_component<StoreManager>();
  shop.GiveReward();
  shop.GiveReward();
  EXPECT_EQ(rt.preferences().get_int(keys::Cash), 2250);
  EXPECT_EQ(at("/DogShop/Cash").get_component<UiText>()->text, "2250");
}

// Cash near the top of the range stays there rather than turning negative.
TEST_F(ShopFixture, ARewardNeverWrapsTheCashAround) {
  rt.preferences().set_int(keys::Cash, 2147483000);
  press("/Carousel/Go");
  at("/DogShop").get_component<StoreManager>()->GiveReward();
  EXPECT_EQ(rt.preferences().get_int(keys::Cash), 2147483647);
}

}  // namespace
}  // namespace trackpaws
