#pragma once

// menuController: the main menu.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class SceneObject;
class SoundSource;
class UiButton;
class UiText;
class UiToggle;

// The main menu: its panels and three cameras, the race mode, quick-race level and tournament
// stage, the sound and music switches, the exit question, the store pages, the starting gate
// behind the menu, the two music tracks and the first-play defaults. The scene binds its
// handlers to the buttons; the race mode it chooses lives on in `RaceModeState`.
class menuController : public Component {
 public:
  SceneObject* MainMenu = nullptr;
  SceneObject* LevelSelection = nullptr;
  SceneObject* SettingPanel = nullptr;
  SceneObject* LiveMenu = nullptr;
  SceneObject* AnimalSelection = nullptr;
  SceneObject* ExitPanel = nullptr;
  SceneObject* MenuDogs = nullptr;
  SceneObject* StoreDogs = nullptr;
  SceneObject* TournamentPanel = nullptr;
  SceneObject* DogBox = nullptr;
  SceneObject* MainCamera = nullptr;
  SceneObject* LevelSelectionCamera = nullptr;
  SceneObject* StoreCamera = nullptr;
  SceneObject* BackGrill = nullptr;
  SceneObject* MusicOne = nullptr;
  SceneObject* MusicTwo = nullptr;
  SceneObject* NextFromLevel = nullptr;
  SceneObject* NextFromTournament = nullptr;
  SceneObject* raceModeLoading = nullptr;
  SceneObject* animalLoading = nullptr;
  SceneObject* tournamentLoading = nullptr;
  std::vector<UiButton*> TournamentButtons;  // stage order
  UiText* MenuCash = nullptr;
  UiText* LevelCash = nullptr;
  UiText* StoreCash = nullptr;
  UiToggle* Sound = nullptr;
  UiToggle* Music = nullptr;

  SoundSource* GrillOpenSound = nullptr;   // the object tagged "ShutterOpen", if any
  SoundSource* GrillCloseSound = nullptr;  // the object tagged "ShutterClose", if any
  bool QuitApp = false;
  bool openGrill = false;
  bool closeGrill = false;
  std::string menuSelection;

  // The store pages RateApp and MoreGames open.
  std::string appPageUrl;
  std::string developerPageUrl;

  void Play();
  void RaceMode(const std::string& mode);
  void Next_RaceSelection();
  void LevelSettings(int levelNumber);
  void LevelsSetting(int levelNumber);
  void Next_Tournament();
  void BackToLevels();
  void Back();
  void ShopStore();
  void Settings();
  void OK();
  void SoundButton();
  void MusicButton();
  void BackToMenu();
  void RateApp();
  void MoreGames();
  void Yes();
  void No();
  void ShowInterstitialAd();
  void ButtonClick();
  void OpenGrill();
  void CloseGrill();

  Routine OpenAndCloseGrill();
  Routine ChangeMusic();

 protected:
  void on_activated() override;
  void on_start() override;
  void on_tick() override;

 private:
  void show_cameras(bool main, bool level_selection, bool store);
  void to_runner_selection();
  void to_tournament();
  void unlock_tournament_stage();
  void check_back_key();
  void play_effect(SoundSource* sound);
  void open_page(const std::string& url);

  SoundSource* ClickSound = nullptr;
};

}  // namespace trackpaws
