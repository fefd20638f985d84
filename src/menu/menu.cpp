/*
 * Tells the runtime's registry the main menu component's name and which of its members can be
 * reached by a string. Each string is paired with a member pointer: fields hold values and links
 * to scene objects, handlers are calls such as those the buttons make, and routines are the timed
 * sequences. Scenes and delayed calls know a member by its string, so a spelling changed here has
 * to change wherever that string is used.
 */
#include "menu/menu.h"

#include "menu/menu_controller.h"
#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/media/sound_source.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

void install_menu(Runtime& runtime) {
  using M = menuController;
  // GrillOpenSound, GrillCloseSound, QuitApp and menuSelection are registered, but on_start
  // overwrites them, so a value set before it does not last. ClickSound is not registered:
  // on_activated fetches it from the menu's own object. ShowInterstitialAd is also the string that
  // several menu handlers give to invoke for a delayed ad, so the two spellings must agree.
  runtime.registry()
      .add<M>("menuController")
      .field("MainMenu", &M::MainMenu)
      .field("LevelSelection", &M::LevelSelection)
      .field("SettingPanel", &M::SettingPanel)
      .field("LiveMenu", &M::LiveMenu)
      .field("AnimalSelection", &M::AnimalSelection)
      .field("ExitPanel", &M::ExitPanel)
      .field("MenuDogs", &M::MenuDogs)
      .field("StoreDogs", &M::StoreDogs)
      .field("TournamentPanel", &M::TournamentPanel)
      .field("DogBox", &M::DogBox)
      .field("MainCamera", &M::MainCamera)
      .field("LevelSelectionCamera", &M::LevelSelectionCamera)
      .field("StoreCamera", &M::StoreCamera)
      .field("BackGrill", &M::BackGrill)
      .field("MusicOne", &M::MusicOne)
      .field("MusicTwo", &M::MusicTwo)
      .field("NextFromLevel", &M::NextFromLevel)
      .field("NextFromTournament", &M::NextFromTournament)
      .field("raceModeLoading", &M::raceModeLoading)
      .field("animalLoading", &M::animalLoading)
      .field("tournamentLoading", &M::tournamentLoading)
      .field("TournamentButtons", &M::TournamentButtons)
      .field("MenuCash", &M::MenuCash)
      .field("LevelCash", &M::LevelCash)
      .field("StoreCash", &M::StoreCash)
      .field("Sound", &M::Sound)
      .field("Music", &M::Music)
      .field("GrillOpenSound", &M::GrillOpenSound)
      .field("GrillCloseSound", &M::GrillCloseSound)
      .field("QuitApp", &M::QuitApp)
      .field("openGrill", &M::openGrill)
      .field("closeGrill", &M::closeGrill)
      .field("menuSelection", &M::menuSelection)
      .field("appPageUrl", &M::appPageUrl)
      .field("developerPageUrl", &M::developerPageUrl)
      .handler("Play", &M::Play)
      .handler("RaceMode", &M::RaceMode)
      .handler("Next_RaceSelection", &M::Next_RaceSelection)
      .handler("LevelSettings", &M::LevelSettings)
      .handler("LevelsSetting", &M::LevelsSetting)
      .handler("Next_Tournament", &M::Next_Tournament)
      .handler("BackToLevels", &M::BackToLevels)
      .handler("Back", &M::Back)
      .handler("ShopStore", &M::ShopStore)
      .handler("Settings", &M::Settings)
      .handler("OK", &M::OK)
      .handler("SoundButton", &M::SoundButton)
      .handler("MusicButton", &M::MusicButton)
      .handler("BackToMenu", &M::BackToMenu)
      .handler("RateApp", &M::RateApp)
      .handler("MoreGames", &M::MoreGames)
      .handler("Yes", &M::Yes)
      .handler("No", &M::No)
      .handler("ShowInterstitialAd", &M::ShowInterstitialAd)
      .handler("ButtonClick", &M::ButtonClick)
      .handler("OpenGrill", &M::OpenGrill)
      .handler("CloseGrill", &M::CloseGrill)
      .routine("OpenAndCloseGrill", &M::OpenAndCloseGrill)
      .routine("ChangeMusic", &M::ChangeMusic);
}

}  // namespace trackpaws
