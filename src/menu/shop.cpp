/*
 * Runs a shop that pages through a row of models, sells them for the stored cash and remembers
 * which one is equipped. Shop holds the common flow, while StoreManager and OpponentStore supply
 * their own preference keys and their own way on to the race. arrayIndex is the item on screen:
 * paging moves it, and buying and equipping act on it. A purchase takes two steps, buy() checking
 * the cash and opening a question, then YNButton() completing the sale. Ownership, the equipped
 * name and the cash live in the preferences and are read afresh when needed.
 */
#include "menu/shop.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "menu/race_mode.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/core/saturating.h"
#include "platform/loading/loading.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

constexpr int kVideoReward = 1000;

void pay_video_reward(Preferences& prefs) {
  // Saturating, so a balance near the top of the int range stops there instead of wrapping to a
  // negative one. Otherwise 500 becomes 1500.
  prefs.set_int(keys::Cash, saturating_add(prefs.get_int(keys::Cash, 0), kVideoReward));
}

void set_shown(UiButton* button, bool shown) {
  if (button) button->object().set_active(shown);
}

void set_slider(UiSlider* slider, float value) {
  if (slider) slider->set_value(value);
}

// Does no range check: callers must pass an item from 0 to item_count() - 1, and a negative one
// would turn into a huge index.
template <class T>
T entry(const std::vector<T>& list, int item) {
  return list[static_cast<std::size_t>(item)];
}

}  // namespace

// self_ is the only lasting owner of a small cell holding this pointer, so a weak_ptr to it
// expires with the shop. WatchVideo() relies on that.
Shop::Shop(std::string_view owned_prefix, std::string_view equipped_key)
    : owned_prefix_(owned_prefix),
      equipped_key_(equipped_key),
      self_(std::make_shared<Shop*>(this)) {}

Shop::~Shop() = default;

// Ownership is saved by position, so reordering the lists would change what players own. The
// equipped item is saved by its ItemNames text instead, so renaming an entry loses that choice.
std::string Shop::owned_key(int item) const {
  return owned_prefix_ + std::to_string(item);
}

bool Shop::owned(int item) {
  return runtime().preferences().get_int(owned_key(item), 0) == 1;
}

// The shortest list decides: 5 models with 4 prices make 4 items. ItemLabels and ItemUnlocks are
// left out because both may be short, and their readers check the size themselves.
int Shop::item_count() const {
  const std::size_t count =
      std::min({ModelSwipe.size(), StaminaValues.size(), SpeedValues.size(),
                ExperienceValues.size(), ItemPrices.size(), ItemNames.size()});
  return static_cast<int>(count);
}

// A catalogue that does not add up is the scene's mistake: the shop sells what it can describe
// and says once what is missing.
void Shop::on_created() {
  // Comes before the early return so that an empty shop is reported too.
  report_short_lists();
  if (item_count() == 0) return;
  if (arrayIndex < 0 || arrayIndex >= item_count()) {
    runtime().log().write(type_name() + " on \"" + object().path() + "\": arrayIndex " +
                          std::to_string(arrayIndex) + " is outside its " +
                          std::to_string(item_count()) + " items; it shows item 0");
    arrayIndex = 0;
  }
}

void Shop::report_short_lists() {
  const std::size_t models = ModelSwipe.size();
  const std::string where = type_name() + " on \"" + object().path() + "\": ";
  if (models == 0)
    runtime().log().write(where + "ModelSwipe is empty; the shop has nothing to show");
  // Longer lists pass, since their extra entries are never shown. The count in the message is that
  // of the whole shop: with 5 models, 4 prices and 3 names, both messages say the first 3 items.
  auto check = [&](const char* name, std::size_t size) {
    if (size >= models) return;
    runtime().log().write(where + name + " has " + std::to_string(size) + " entries for " +
                          std::to_string(models) + " models; the shop shows the first " +
                          std::to_string(item_count()) + " items");
  };
  check("StaminaValues", StaminaValues.size());
  check("SpeedValues", SpeedValues.size());
  check("ExperienceValues", ExperienceValues.size());
  check("ItemPrices", ItemPrices.size());
  check("ItemNames", ItemNames.size());
}

void Shop::on_activated() {
  confirmation = false;
  runtime().set_time_scale(1.0f);
  show_cash();
  // Item 0 is free. It has to be granted before the owned() checks below, or a new player would
  // see it priced and locked.
  runtime().preferences().set_int(owned_key(0), 1);
  set_shown(Play, false);
  take_tagged_sound("BG1", BgOneSound);
  take_tagged_sound("BG2", BgTwoSound);
  take_tagged_sound("ButtonClick", ClickSound);
  // Runs over all models, not just item_count(), so those without full data are hidden as well.
  for (std::size_t i = 0; i < ModelSwipe.size(); ++i) {
    const int item = static_cast<int>(i);
    const bool shown = item == arrayIndex && has_shown_item();
    set_active(ModelSwipe[i], shown);
    if (!shown) continue;
    show_stats(item);
    show_item_texts(item);
  }
  if (!has_shown_item()) return;
  const bool is_owned = owned(arrayIndex);
  if (is_owned) {
    set_active(buy_button, false);
    set_active(select_button, true);
  }
  show_lock(!is_owned);
  refresh_paging();
  set_active(selected_button, false);
}

// With no such tag in the scene the field keeps the source it already had.
void Shop::take_tagged_sound(std::string_view tag, SoundSource*& source) const {
  if (SceneObject* tagged = object().scene().find_with_tag(tag))
    source = tagged->get_component<SoundSource>();
}

void Shop::show_cash() {
  set_text(totalCashText, std::to_string(runtime().preferences().get_int(keys::Cash, 0)));
}

// The label is for display only; equipping stores and compares the ItemNames entry, whatever the
// label says.
std::string Shop::label(int item) const {
  const auto i = static_cast<std::size_t>(item);
  return i < ItemLabels.size() && !ItemLabels[i].empty() ? ItemLabels[i] : ItemNames[i];
}

// An owned item shows what it is to the player instead of a price it no longer costs.
void Shop::show_item_texts(int item) {
  const bool is_owned = owned(item);
  if (!is_owned) {
    set_text(PriceText, std::to_string(entry(ItemPrices, item)));
  } else if (runtime().preferences().get_string(equipped_key_) == entry(ItemNames, item)) {
    set_text(PriceText, "Equipped");
  } else {
    set_text(PriceText, "Owned");
  }
  set_text(NameText, label(item));
  const auto i = static_cast<std::size_t>(item);
  set_text(UnlocksText, !is_owned && i < ItemUnlocks.size() ? ItemUnlocks[i] : "");
}

void Shop::on_tick() {
  // Without the label there is nothing to count down, so the shop gives up its ticks.
  if (!VideoText) return stop_ticking();
  const double left = runtime().state<AdService>().reward_cooldown_left();
  if (left <= 0.0) return set_text(VideoText, "Watch a video: +" + std::to_string(kVideoReward));
  // Rounded up so that "0:00" never shows while time is left: 64.2 seconds become 65 and read
  // "1:05", the zero being added for a single digit.
  const int seconds = static_cast<int>(std::ceil(left));
  const std::string ss = std::to_string(seconds % 60);
  set_text(VideoText, "Next video in " + std::to_string(seconds / 60) + ":" +
                          (ss.size() == 1 ? "0" : "") + ss);
}

void Shop::show_stats(int item) {
  set_slider(Stamina, entry(StaminaValues, item));
  set_slider(Speed, entry(SpeedValues, item));
  set_slider(Experience, entry(ExperienceValues, item));
}

// Names must match exactly, including the spelling "Equipe"; any other name only refreshes the
// paging arrows.
void Shop::BtnController(const std::string& name) {
  if (name == "Next") {
    page(+1);
  } else if (name == "Previous") {
    page(-1);
  } else if (name == "Buy") {
    buy();
  } else if (name == "Equipe") {
    equip();
  }
  refresh_paging();
}

void Shop::page(int step) {
  ButtonClick();
  const int to = arrayIndex + step;
  // Paging does not wrap: with 4 items, "Next" on item 3 asks for 4 and is refused, though the
  // click still sounds.
  if (!has_shown_item() || to < 0 || to >= item_count()) return;
  arrayIndex = to;
  show_stats(arrayIndex);
  for (std::size_t i = 0; i < ModelSwipe.size(); ++i) {
    const int item = static_cast<int>(i);
    set_active(ModelSwipe[i], item == arrayIndex);
    if (item == arrayIndex) show_paged_item(item);
  }
}

// Paging leaves the item un-equipped on screen: Play shows again only after "Equipe".
void Shop::show_paged_item(int item) {
  show_item_texts(item);
  const bool is_owned = owned(item);
  show_lock(!is_owned);
  if (is_owned) {
    set_active(buy_button, false);
    set_active(select_button, true);
    if (runtime().preferences().get_string(equipped_key_) != entry(ItemNames, item)) {
      set_active(selected_button, false);
      set_shown(Play, false);
    }
    return;
  }
  // buy() and confirm_purchase() work from this copy of the price, so it must follow the item on
  // screen.
  ItemPrice = entry(ItemPrices, item);
  set_active(buy_button, true);
  set_active(select_button, false);
  set_active(selected_button, false);
  set_shown(Play, false);
}

// A negative price would pay the player for buying: the scene's mistake is refused out loud.
void Shop::buy() {
  ButtonClick();
  if (ItemPrice < 0) {
    runtime().log().write(type_name() + " on \"" + object().path() + "\": price " +
                          std::to_string(ItemPrice) + " is below 0; the purchase is refused");
    confirmation = false;
    return;
  }
  // Cash equal to the price is enough. The result is kept for YNButton(), which completes a sale
  // only if it is true, and it picks which of the two panels opens below.
  confirmation = runtime().preferences().get_int(keys::Cash, 0) >= ItemPrice;
  if (confirmation && has_shown_item()) {
    const auto i = static_cast<std::size_t>(arrayIndex);
    const std::string unlocks = i < ItemUnlocks.size() ? ItemUnlocks[i] : "";
    set_text(ConfirmText, "Buy " + label(arrayIndex) + " for " + std::to_string(ItemPrice) + "?" +
                              (unlocks.empty() ? "" : "\n" + unlocks));
  }
  set_active(confirmation ? ConfirmBuy : NECMessage, true);
}

void Shop::equip() {
  ButtonClick();
  if (has_shown_item() && owned(arrayIndex)) {
    runtime().preferences().set_string(equipped_key_, entry(ItemNames, arrayIndex));
    show_item_texts(arrayIndex);
    set_shown(Play, true);
  }
  set_active(buy_button, false);
  set_active(select_button, false);
  set_active(selected_button, true);
}

void Shop::YNButton(const std::string& btnName) {
  ButtonClick();
  if (btnName == "Yes") {
    if (confirmation && has_shown_item()) confirm_purchase();
    set_active(ConfirmBuy, false);
  } else if (btnName == "No") {
    set_active(ConfirmBuy, false);
  }
}

// The ownership key is written before the cash, so an interrupted purchase never charges for
// nothing.
void Shop::confirm_purchase() {
  Preferences& prefs = runtime().preferences();
  prefs.set_int(owned_key(arrayIndex), 1);
  // The cash is read again rather than kept from buy(), so a video reward paid while the question
  // was open is not lost.
  prefs.set_int(keys::Cash, prefs.get_int(keys::Cash, 0) - ItemPrice);
  show_item_texts(arrayIndex);
  show_cash();
  set_active(buy_button, false);
  set_active(select_button, true);
  set_active(selected_button, false);
  show_lock(false);
}

void Shop::refresh_paging() {
  set_active(next_button, arrayIndex != item_count() - 1);
  set_active(prev_button, arrayIndex != 0);
}

void Shop::OKButton() {
  ButtonClick();
  set_active(NECMessage, false);
}

// The video may end after this menu is gone; the player is paid all the same.
void Shop::WatchVideo() {
  Runtime& rt = runtime();
  // The callback holds the shop only weakly, as a captured this would dangle once the menu is
  // destroyed. The Runtime is held by reference and so must outlive the callback.
  Velmor::AdManager::CheckRewardedAds(rt, [&rt, shop = std::weak_ptr<Shop*>(self_)] {
    if (auto alive = shop.lock()) {
      (*alive)->GiveReward();
    } else {
      pay_video_reward(rt.preferences());
    }
  });
}

void Shop::GiveReward() {
  pay_video_reward(runtime().preferences());
  show_cash();
}

void Shop::BackToAnimalSelction() {
  if (has_shown_item()) set_active(entry(ModelSwipe, arrayIndex), false);
  set_active(animalLoading, true);  // an overlay already showing goes on as it is
  set_active(AnimalSelctionPanel, true);
  set_active(thisStore, false);
}

void Shop::ButtonClick() {
  if (ClickSound && sound_on(runtime().preferences())) ClickSound->play();
}

// leave_for_race() calls this by name through invoke(), so the two must be renamed together.
void Shop::ShowAds() {
  Velmor::AdManager::ShowMediumBanner(runtime());
  Velmor::AdManager::ShowInterstitial(runtime());
}

void Shop::leave_for_race() {
  set_active(Loading, true);
  stop_menu_music();
  invoke("ShowAds", 1.0);
  // A null Loading is handled like one without a loader: both end in the log line below.
  auto* loader = Loading ? Loading->get_component_in_children<LoadingScreenLoader>(true) : nullptr;
  if (loader) {
    loader->load_scene("GamePlay");
  } else {
    runtime().log().write(type_name() + " on \"" + object().path() +
                          "\": Loading carries no LoadingScreenLoader; the race cannot load");
  }
  set_active(thisStore, false);
}

StoreManager::StoreManager() : Shop(keys::BuyItemPrefix, keys::EquipedItem) {}

// A one-to-one race needs an opponent first, so it goes on to the opponent shop, whose
// GoToGamePlay() starts the race. With no mode chosen nothing happens.
void StoreManager::PlayGame() {
  const std::optional<GameMode> mode = runtime().state<RaceModeState>().raceMode;
  if (mode == GameMode::QuickRace || mode == GameMode::Tournament) {
    leave_for_race();
  } else if (mode == GameMode::OneToOne) {
    set_active(opponentLoading, true);
    set_active(OpponentStore, true);
    set_active(thisStore, false);
  }
}

// Both menu tracks stop, the one playing now and the one the menu would switch to while the
// loading screen shows: the menu's music ends with the menu, whichever track it had reached.
void Shop::stop_menu_music() {
  // Searches by tag instead of using BgOneSound and BgTwoSound, so several objects sharing a tag
  // are all silenced.
  for (const auto& tagged : object().scene().objects()) {
    if (tagged->tag() != "BG1" && tagged->tag() != "BG2") continue;
    if (auto* music = tagged->get_component<SoundSource>()) music->set_enabled(false);
  }
}

// Separate keys keep opponents bought and equipped apart from the runners, while both shops spend
// the same cash.
OpponentStore::OpponentStore() : Shop(keys::BuyOpponentPrefix, keys::EquipedOpponent) {}

void OpponentStore::GoToGamePlay() {
  leave_for_race();
}

void OpponentStore::show_lock(bool locked) {
  set_active(LockImage, locked);
}

}  // namespace trackpaws
