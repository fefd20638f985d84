// What the scenario scripts cannot reach: the ads a shop asks for while the race loads slowly,
// the reward paid through the completion action, answers and equips a player's taps cannot
// produce in the order given, and the menu music that changes while a shop is open.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "game.h"
#include "menu/race_mode.h"
#include "menu/shop.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_clip.h"
#include "platform/media/sound_source.h"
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
  bool shown(const std::string& path) { return at(path).active_self(); }
  StoreManager& dog_shop() { return *at("/DogShop").get_component<StoreManager>(); }
  // Opens the dog shop on Beagle, item 1 at 1000, not owned.
  void open_on_beagle(int cash) {
    rt.preferences().set_int(keys::Cash, cash);
    press("/Carousel/Go");
    press("/DogShop/Next");
    ASSERT_EQ(at("/DogShop/Name").get_component<UiText>()->text, "Beagle");
  }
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

// Opening sets everything it names from the state a missed step would leave: the shop shows
// the item at `arrayIndex` in its owned look, with the time running.
TEST_F(ShopFixture, OpeningShowsTheCurrentItemFromTheOppositeState) {
  struct Case {
    int index;
    const char* name;
    const char* price;
    float stamina, speed, experience;
    bool next, previous;
  };
  // Both are owned, so the price label says so; Cheetah is the one equipped.
  for (const Case& c : {Case{0, "Husky", "Owned", 4, 5, 3, true, false},
                        Case{3, "Cheetah", "Equipped", 5, 8, 6, false, true}}) {
    SCOPED_TRACE(c.name);
    rt.scenes().load("ShopsFixture");
    rt.frame(kDt);
    rt.preferences().set_int(keys::Cash, 777);
    rt.preferences().set_int("BuyItem_0", 0);
    rt.preferences().set_int("BuyItem_3", 1);
    rt.preferences().set_string(keys::EquipedItem, "Cheetah");
    dog_shop().arrayIndex = c.index;
    for (const char* path :
         {"/DogShop/Play", "/DogShop/Equipped", "/DogShop/Buy", "/DogShop/Models/Husky",
          "/DogShop/Models/Beagle", "/DogShop/Models/Cheetah"})
      at(path).set_active(true);
    at("/DogShop/Equip").set_active(false);
    at("/DogShop/Next").set_active(!c.next);
    at("/DogShop/Previous").set_active(!c.previous);
    rt.set_time_scale(0.0f);
    at("/DogShop").set_active(true);

    EXPECT_FLOAT_EQ(rt.time_scale(), 1.0f);
    EXPECT_EQ(rt.preferences().get_int("BuyItem_0"), 1);
    for (const char* model : {"Husky", "Beagle", "Greyhound", "Cheetah"})
      EXPECT_EQ(shown(std::string("/DogShop/Models/") + model), std::string(model) == c.name)
          << model;
    EXPECT_FALSE(shown("/DogShop/Play"));
    EXPECT_FALSE(shown("/DogShop/Equipped"));
    EXPECT_FALSE(shown("/DogShop/Buy"));
    EXPECT_TRUE(shown("/DogShop/Equip"));
    EXPECT_EQ(shown("/DogShop/Next"), c.next);
    EXPECT_EQ(shown("/DogShop/Previous"), c.previous);
    EXPECT_EQ(at("/DogShop/Name").get_component<UiText>()->text, c.name);
    EXPECT_EQ(at("/DogShop/Price").get_component<UiText>()->text, c.price);
    EXPECT_EQ(at("/DogShop/Cash").get_component<UiText>()->text, "777");
    EXPECT_FLOAT_EQ(at("/DogShop/Stamina").get_component<UiSlider>()->value, c.stamina);
    EXPECT_FLOAT_EQ(at("/DogShop/Speed").get_component<UiSlider>()->value, c.speed);
    EXPECT_FLOAT_EQ(at("/DogShop/Experience").get_component<UiSlider>()->value, c.experience);
  }
}

// The four looks of the button set, step by step through paging, buying and equipping.
TEST_F(ShopFixture, EachStepLeavesTheButtonsInTheLookOfTheShownItem) {
  struct Look {
    const char* step;
    const char* name;
    bool buy, equip, marker, play;
  };
  const Look steps[] = {
      {"open", "Husky", false, true, false, false},
      {"Equipe", "Husky", false, false, true, true},
      {"Next", "Beagle", true, false, false, false},
      {"Previous", "Husky", false, true, false, false},
      {"Equipe", "Husky", false, false, true, true},
      {"Previous", "Husky", false, false, true, true},  // nothing before the first item
      {"Next", "Beagle", true, false, false, false},
      {"Buy", "Beagle", true, false, false, false},
      {"Yes", "Beagle", false, true, false, false},
      {"Equipe", "Beagle", false, false, true, true},
      {"Previous", "Husky", false, true, false, false},
      // Paging to the equipped item keeps the marker and Play as they were.
      {"Next", "Beagle", false, true, false, false},
      {"Next", "Greyhound", true, false, false, false},
      {"Equipe", "Greyhound", false, false, true, false},  // for sale: the marker, no Play
      {"Previous", "Beagle", false, true, true, false},
  };
  rt.preferences().set_int(keys::Cash, 1000);
  press("/Carousel/Go");
  for (const Look& look : steps) {
    SCOPED_TRACE(std::string(look.step) + " to " + look.name);
    const std::string step = look.step;
    if (step == "Yes") {
      dog_shop().YNButton("Yes");
    } else if (step != "open") {
      dog_shop().BtnController(step);
    }
    EXPECT_EQ(at("/DogShop/Name").get_component<UiText>()->text, look.name);
    EXPECT_EQ(shown("/DogShop/Buy"), look.buy);
    EXPECT_EQ(shown("/DogShop/Equip"), look.equip);
    EXPECT_EQ(shown("/DogShop/Equipped"), look.marker);
    EXPECT_EQ(shown("/DogShop/Play"), look.play);
  }
  EXPECT_EQ(rt.preferences().get_int(keys::Cash), 0);
  EXPECT_EQ(rt.preferences().get_string(keys::EquipedItem), "Beagle");
}

// Every button but leaving clicks, whatever it does, and only with the sound on; leaving and
// going back do not.
TEST_F(ShopFixture, TheShopButtonsClickOnlyWithTheSoundOn) {
  struct Press {
    const char* name;
    std::function<void(StoreManager&)> call;
    bool clicks;
  };
  const Press presses[] = {
      {"Next", [](StoreManager& s) { s.BtnController("Next"); }, true},
      {"Previous", [](StoreManager& s) { s.BtnController("Previous"); }, true},
      {"Buy", [](StoreManager& s) { s.BtnController("Buy"); }, true},
      {"Equipe", [](StoreManager& s) { s.BtnController("Equipe"); }, true},
      {"Yes", [](StoreManager& s) { s.YNButton("Yes"); }, true},
      {"No", [](StoreManager& s) { s.YNButton("No"); }, true},
      {"OK", [](StoreManager& s) { s.OKButton(); }, true},
      {"another name", [](StoreManager& s) { s.BtnController("Sell"); }, false},
      {"BackToAnimalSelction", [](StoreManager& s) { s.BackToAnimalSelction(); }, false},
  };
  for (const int sound : {0, 1}) {
    rt.scenes().load("ShopsFixture");
    rt.frame(kDt);
    rt.preferences().set_int(keys::Sound, sound);
    press("/Carousel/Go");
    SoundSource& click = *at("/Click").get_component<SoundSource>();
    click.clip = rt.resources().find<SoundClip>("sound", "Theme");
    for (const Press& p : presses) {
      click.stop();
      p.call(dog_shop());
      EXPECT_EQ(click.is_playing(), p.clicks && sound == 1) << p.name << ", Sound " << sound;
    }
  }
}

// A catalogue with nothing in it: the shop opens and every button does nothing harmful.
TEST_F(ShopFixture, AShopWithNothingToSellIgnoresEveryButton) {
  rt.scenes().register_scene("EmptyShop", [](Scene& s) {
    s.create_object("Shop").add_component<StoreManager>().arrayIndex = 0;
  });
  rt.scenes().load("EmptyShop");
  rt.frame(kDt);
  auto& shop = *rt.scenes().current()->object_at("/Shop")->get_component<StoreManager>();
  for (const char* name : {"Next", "Previous", "Buy", "Equipe"})
    shop.BtnController(name);
  shop.YNButton("Yes");
  shop.BackToAnimalSelction();
  EXPECT_EQ(shop.arrayIndex, 0);
  EXPECT_EQ(rt.preferences().get_string(keys::EquipedItem), "");
}

// A price of 0 is a price: the item is offered, and buying it costs nothing.
TEST_F(ShopFixture, AFreeItemIsOfferedAndBoughtForNothing) {
  dog_shop().ItemPrices[1] = 0;
  open_on_beagle(0);
  dog_shop().BtnController("Buy");
  EXPECT_TRUE(shown("/DogShop/ConfirmBuy"));
  EXPECT_FALSE(shown("/DogShop/NotEnoughCash"));
  dog_shop().YNButton("Yes");
  EXPECT_EQ(rt.preferences().get_int("BuyItem_1"), 1);
  EXPECT_EQ(rt.preferences().get_int(keys::Cash), 0);
}

// Each list shorter than the models is named once, with what the shop shows instead.
TEST_F(ShopFixture, EachShortListIsNamedInTheLog) {
  for (const char* list :
       {"StaminaValues", "SpeedValues", "ExperienceValues", "ItemPrices", "ItemNames"}) {
    SCOPED_TRACE(list);
    const std::string scene = std::string("Short") + list;
    rt.scenes().register_scene(scene, [list](Scene& s) {
      auto& shop = s.create_object("Shop").add_component<StoreManager>();
      for (const char* model : {"A", "B"})
        shop.ModelSwipe.push_back(&s.create_object(model));
      shop.StaminaValues = shop.SpeedValues = shop.ExperienceValues = {1, 2};
      shop.ItemPrices = {0, 5};
      shop.ItemNames = {"A", "B"};
      const std::string name = list;
      if (name == "StaminaValues") shop.StaminaValues.pop_back();
      if (name == "SpeedValues") shop.SpeedValues.pop_back();
      if (name == "ExperienceValues") shop.ExperienceValues.pop_back();
      if (name == "ItemPrices") shop.ItemPrices.pop_back();
      if (name == "ItemNames") shop.ItemNames.pop_back();
    });
    rt.log().clear();
    rt.scenes().load(scene);
    rt.frame(kDt);
    EXPECT_EQ(rt.log().lines(),
              std::vector<std::string>{"StoreManager on \"/Shop\": " + std::string(list) +
                                       " has 1 entries for 2 models; the shop shows the first 1 "
                                       "items"});
  }
}

// "Yes" buys only what "Buy" offered with enough cash since the shop opened.
TEST_F(ShopFixture, YesWithoutAnOfferBuysNothing) {
  struct Case {
    const char* before_yes;
    int cash;
  };
  for (const Case& c : {Case{"nothing", 1000}, Case{"Buy without enough cash", 999},
                        Case{"Buy, No, and the shop closed and opened again", 1000}}) {
    SCOPED_TRACE(c.before_yes);
    rt.scenes().load("ShopsFixture");
    rt.frame(kDt);
    open_on_beagle(c.cash);
    if (std::string(c.before_yes) != "nothing") press("/DogShop/Buy");
    if (std::string(c.before_yes).starts_with("Buy, No")) {
      press("/DogShop/ConfirmBuy/No");
      at("/DogShop").set_active(false);
      at("/DogShop").set_active(true);
    }
    dog_shop().YNButton("Yes");
    EXPECT_EQ(rt.preferences().get_int("BuyItem_1", 0), 0);
    EXPECT_EQ(rt.preferences().get_int(keys::Cash), c.cash);
    EXPECT_FALSE(shown("/DogShop/ConfirmBuy"));
  }
}

// Equipping an item for sale equips nothing and opens no way to the race; the buttons still
// take the equipped look.
TEST_F(ShopFixture, EquipeOnAnItemNotOwnedKeepsTheEquippedRunner) {
  rt.preferences().set_string(keys::EquipedItem, "Husky");
  open_on_beagle(0);
  ASSERT_TRUE(shown("/DogShop/Buy"));
  dog_shop().BtnController("Equipe");
  EXPECT_EQ(rt.preferences().get_string(keys::EquipedItem), "Husky");
  EXPECT_FALSE(shown("/DogShop/Play"));
  EXPECT_FALSE(shown("/DogShop/Buy"));
  EXPECT_FALSE(shown("/DogShop/Equip"));
  EXPECT_TRUE(shown("/DogShop/Equipped"));
}

// The menu switches to its second track while a shop may be open; leaving for the race stops
// the track playing then, not only the one found when the shop opened.
TEST_F(ShopFixture, LeavingForTheRaceStopsTheSecondTrackStartedAfterOpening) {
  rt.state<RaceModeState>().raceMode = GameMode::QuickRace;
  at("/MusicTwo").set_active(false);
  press("/Carousel/Go");
  at("/MusicTwo").set_active(true);
  press("/DogShop/Equip");
  press("/DogShop/Play");
  EXPECT_FALSE(at("/MusicTwo").get_component<SoundSource>()->enabled());
  EXPECT_FALSE(at("/MusicOne").get_component<SoundSource>()->enabled());
}

}  // namespace
}  // namespace trackpaws
