#pragma once

// Shop: what the runner and opponent shops share.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace trackpaws {

class SceneObject;
class SoundSource;
class UiButton;
class UiSlider;
class UiText;

// What the runner shop and the opponent shop have in common: a row of 3D models paged one at a
// time, with price, name and three stat bars, bought with "Cash" and equipped by name. The two
// shops differ in their keys, in how they stop the menu music, and in the way out.
class Shop : public Component {
 public:
  ~Shop() override;

  // The catalogue: one entry per item in every list, in the same order.
  std::vector<SceneObject*> ModelSwipe;
  std::vector<float> StaminaValues;
  std::vector<float> SpeedValues;
  std::vector<float> ExperienceValues;
  std::vector<int> ItemPrices;
  std::vector<std::string> ItemNames;
  // What the player reads: the runner's name as said ("White tiger" for "WhiteTiger"), and what
  // buying it also unlocks, the shops sharing their owned keys by place. Optional, per item.
  std::vector<std::string> ItemLabels;
  std::vector<std::string> ItemUnlocks;

  UiSlider* Stamina = nullptr;
  UiSlider* Speed = nullptr;
  UiSlider* Experience = nullptr;
  UiText* PriceText = nullptr;
  UiText* NameText = nullptr;
  UiText* totalCashText = nullptr;
  UiText* UnlocksText = nullptr;  // what the shown item's purchase unlocks besides
  UiText* ConfirmText = nullptr;  // the purchase question: runner and price
  UiText* VideoText = nullptr;    // the video button: its reward, or when the next video comes
  SceneObject* buy_button = nullptr;
  SceneObject* select_button = nullptr;
  SceneObject* selected_button = nullptr;  // the marker: the shown item is equipped
  SceneObject* next_button = nullptr;
  SceneObject* prev_button = nullptr;
  UiButton* Play = nullptr;
  SceneObject* ConfirmBuy = nullptr;
  SceneObject* NECMessage = nullptr;
  SceneObject* AnimalSelctionPanel = nullptr;
  SceneObject* thisStore = nullptr;
  SceneObject* Loading = nullptr;  // it or an object below it carries the LoadingScreenLoader
  SceneObject* animalLoading = nullptr;

  int arrayIndex = 0;
  int ItemPrice = 0;  // what "Buy" checks and charges: the price of the last item paged to for sale
  bool confirmation = false;
  SoundSource* ClickSound = nullptr;
  SoundSource* BgOneSound = nullptr;
  SoundSource* BgTwoSound = nullptr;

  void BtnController(const std::string& name);
  void YNButton(const std::string& btnName);
  void OKButton();
  void WatchVideo();
  void GiveReward();
  void BackToAnimalSelction();
  void ButtonClick();
  void ShowAds();

 protected:
  Shop(std::string_view owned_prefix, std::string_view equipped_key);

  void on_created() override;
  void on_activated() override;
  void on_tick() override;

  // The opponent shop covers items not yet owned with its lock picture.
  virtual void show_lock(bool /*locked*/) {}
  // Shows the loading screen, stops the menu music, asks for "GamePlay" and schedules the ads.
  void leave_for_race();
  void take_tagged_sound(std::string_view tag, SoundSource*& source) const;

 private:
  void stop_menu_music();
  std::string owned_key(int item) const;
  bool owned(int item);
  // Items with an entry in every list; a shorter list cuts the row there.
  int item_count() const;
  bool has_shown_item() const { return arrayIndex >= 0 && arrayIndex < item_count(); }
  void report_short_lists();
  void show_item_texts(int item);
  std::string label(int item) const;
  void show_stats(int item);
  void page(int step);
  void show_paged_item(int item);
  void buy();
  void equip();
  void confirm_purchase();
  void refresh_paging();
  void show_cash();

  std::string owned_prefix_;
  std::string equipped_key_;
  // Lets a reward that arrives after this menu is gone still reach the store, not this shop.
  std::shared_ptr<Shop*> self_;
};

// The runner shop: sells the runners of one kind and leads on to the race, or to the opponent
// shop in a one-to-one race.
class StoreManager : public Shop {
 public:
  StoreManager();

  SceneObject* OpponentStore = nullptr;
  SceneObject* opponentLoading = nullptr;

  void PlayGame();
};

// The opponent shop of a one-to-one race: always leads on to the race.
class OpponentStore : public Shop {
 public:
  OpponentStore();

  SceneObject* LockImage = nullptr;

  void GoToGamePlay();

 protected:
  void show_lock(bool locked) override;
};

}  // namespace trackpaws
