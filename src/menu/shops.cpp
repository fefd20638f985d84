/*
 * Gives the menu's component types their names in the runtime's registry and ties each listed
 * field and handler name to a C++ member. Control starts in `install_shops`, which fetches the
 * registry and hands it to `add_shops` for the two shops, then adds the other three types itself.
 * Both shops pass through the same two templates, so a member added to `Shop` is listed once for
 * both, while a shop's own members are added around those calls.
 */
#include "menu/shops.h"

#include "menu/animal_selection.h"
#include "menu/set_level_objetive.h"
#include "menu/shop.h"
#include "menu/turntable.h"
#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/media/sound_source.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

namespace {

// The catalogue and widgets both shops have, in the order the shops declare them.
template <class S>
TypeBuilder<S>& add_shop_catalogue(TypeBuilder<S>& type) {
  // A template because each shop has its own builder type, although the pointers all name members
  // of the base `Shop`. The builder is returned so that the caller can go on chaining the shop's
  // own fields, as `add_shops` does with `LockImage`.
  return type.field("ModelSwipe", &Shop::ModelSwipe)
      .field("StaminaValues", &Shop::StaminaValues)
      .field("SpeedValues", &Shop::SpeedValues)
      .field("ExperienceValues", &Shop::ExperienceValues)
      .field("ItemPrices", &Shop::ItemPrices)
      .field("ItemNames", &Shop::ItemNames)
      .field("ItemLabels", &Shop::ItemLabels)
      .field("ItemUnlocks", &Shop::ItemUnlocks)
      .field("Stamina", &Shop::Stamina)
      .field("Speed", &Shop::Speed)
      .field("Experience", &Shop::Experience)
      .field("PriceText", &Shop::PriceText)
      .field("NameText", &Shop::NameText)
      .field("totalCashText", &Shop::totalCashText)
      .field("UnlocksText", &Shop::UnlocksText)
      .field("ConfirmText", &Shop::ConfirmText)
      .field("VideoText", &Shop::VideoText)
      .field("buy_button", &Shop::buy_button)
      .field("select_button", &Shop::select_button)
      .field("selected_button", &Shop::selected_button)
      .field("next_button", &Shop::next_button)
      .field("prev_button", &Shop::prev_button)
      .field("Play", &Shop::Play)
      .field("ConfirmBuy", &Shop::ConfirmBuy)
      .field("NECMessage", &Shop::NECMessage)
      .field("AnimalSelctionPanel", &Shop::AnimalSelctionPanel)
      .field("thisStore", &Shop::thisStore)
      .field("Loading", &Shop::Loading)
      .field("animalLoading", &Shop::animalLoading);
}

// The shop's own state and the handlers both shops have.
template <class S>
void add_shop_state(TypeBuilder<S>& type) {
  // Returns nothing, unlike the catalogue helper, so a shop's own handler is added afterwards
  // through the named builder. Of these handlers `BtnController` and `YNButton` take a string, the
  // others no argument.
  type.field("arrayIndex", &Shop::arrayIndex)
      .field("ItemPrice", &Shop::ItemPrice)
      .field("confirmation", &Shop::confirmation)
      .field("ClickSound", &Shop::ClickSound)
      .field("BgOneSound", &Shop::BgOneSound)
      .field("BgTwoSound", &Shop::BgTwoSound)
      .handler("BtnController", &Shop::BtnController)
      .handler("YNButton", &Shop::YNButton)
      .handler("OKButton", &Shop::OKButton)
      .handler("WatchVideo", &Shop::WatchVideo)
      .handler("GiveReward", &Shop::GiveReward)
      .handler("BackToAnimalSelction", &Shop::BackToAnimalSelction)
      .handler("ButtonClick", &Shop::ButtonClick)
      .handler("ShowAds", &Shop::ShowAds);
}

// Runs once per registry, from `install_shops`. The order for either shop is shared catalogue, own
// fields, shared state, own handler.
void add_shops(Registry& registry) {
  // Kept in a named variable because the helpers take the builder by non-const reference, which a
  // temporary would not bind to.
  auto runner_shop = registry.add<StoreManager>("StoreManager");
  // The field `OpponentStore` is a scene object pointer of the runner shop; it shares its name
  // with the class registered below.
  add_shop_catalogue(runner_shop)
      .field("OpponentStore", &StoreManager::OpponentStore)
      .field("opponentLoading", &StoreManager::opponentLoading);
  add_shop_state(runner_shop);
  runner_shop.handler("PlayGame", &StoreManager::PlayGame);

  auto opponent_shop = registry.add<OpponentStore>("OpponentStore");
  // `LockImage` belongs to this shop alone: the base `show_lock` does nothing, and the runner shop
  // does not override it.
  add_shop_catalogue(opponent_shop).field("LockImage", &OpponentStore::LockImage);
  add_shop_state(opponent_shop);
  opponent_shop.handler("GoToGamePlay", &OpponentStore::GoToGamePlay);
}

}  // namespace

void install_shops(Runtime& runtime) {
  // Taken by reference, so the types land in the runtime's own registry and not in a copy.
  Registry& registry = runtime.registry();
  add_shops(registry);
  using A = AnimalSelection;
  // The compiler does not compare a string with the member beside it. Spellings such as
  // `PreviuosAnimal` are the same on both sides here, and renaming the member leaves the string as
  // it was.
  registry.add<A>("AnimalSelection")
      .field("AnimalSelectionPanel", &A::AnimalSelectionPanel)
      .field("RaceMode", &A::RaceMode)
      .field("Next", &A::Next)
      .field("Previous", &A::Previous)
      .field("StoreCamera", &A::StoreCamera)
      .field("AnimalCamera", &A::AnimalCamera)
      .field("DogBox", &A::DogBox)
      .field("MenuAnimals", &A::MenuAnimals)
      .field("AnimalModels", &A::AnimalModels)
      .field("AnimalStore", &A::AnimalStore)
      .field("animalBreedLoading", &A::animalBreedLoading)
      .field("raceModeLoading", &A::raceModeLoading)
      .field("AnimalName", &A::AnimalName)
      .field("cashText", &A::cashText)
      .field("nameText", &A::nameText)
      .field("index", &A::index)
      .field("ClickSound", &A::ClickSound)
      .handler("NextAnimal", &A::NextAnimal)
      .handler("PreviuosAnimal", &A::PreviuosAnimal)
      .handler("NextFromAnimalSelection", &A::NextFromAnimalSelection)
      .handler("BackFromAnimalSelection", &A::BackFromAnimalSelection)
      .handler("ButtonClick", &A::ButtonClick);
  using L = SetLevelObjetive;
  registry.add<L>("SetLevelObjetive")
      .field("headShot", &L::headShot)
      .field("levelCash", &L::levelCash)
      .field("totalKillZombies", &L::totalKillZombies)
      .field("gameTime", &L::gameTime)
      .field("ObjTag", &L::ObjTag)
      .field("ObjTagTxt", &L::ObjTagTxt)
      .field("headShotTxt", &L::headShotTxt)
      .field("LevelCashTxt", &L::LevelCashTxt)
      .field("totalKillText", &L::totalKillText)
      .handler("BtnLevelSelection", &L::BtnLevelSelection)
      .handler("SetObjective", &L::SetObjective);
  // `degreesPerSecond` is read on each tick, 30 giving a full turn in 12 seconds. The two fit
  // fields are read once, in `on_start`, so a later change to them does not rescale the model. For
  // a body reaching 1.7 and 2.0 high, the defaults give the smaller of 0.85 / 1.7 = 0.5 and 1.1 /
  // 2.0 = 0.55, so 0.5.
  registry.add<Turntable>("Turntable")
      .field("degreesPerSecond", &Turntable::degreesPerSecond)
      .field("fitRadius", &Turntable::fitRadius)
      .field("fitHeight", &Turntable::fitHeight);
}

}  // namespace trackpaws
