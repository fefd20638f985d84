/*
 * Drives the main menu by switching panels, cameras and loading overlays on and off and by writing
 * the player's choices to the preferences. The way to a race runs from Play() through RaceMode(),
 * which sets the shared RaceModeState, to Next_RaceSelection(), which reads that state and opens
 * the runner selection or the tournament panel; Next_Tournament() leads from the latter on to the
 * runners. menuSelection and QuitApp together decide whether Escape opens the exit question.
 * Beside the handlers run two routines, one for the gate, whose two flags on_tick() polls, and one
 * that changes the music track.
 */
#include "menu/menu_controller.h"

#include "ads/ad_manager.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "shared/preference_keys.h"
#include "shared/starting_gate.h"

namespace trackpaws {

namespace {

constexpr std::string_view kMainMenu = "MainMenu";
constexpr std::string_view kLevelSelection = "LevelSelection";

// A loading overlay shows itself for its set time; one already showing goes on undisturbed.
void show_overlay(SceneObject* overlay) {
  if (overlay && !overlay->active_self()) overlay->set_active(true);
}

void show_switch(UiToggle* toggle, int stored) {
  // Only the two stored values move the switch; anything else leaves it as the scene has it.
  if (toggle && (stored == 0 || stored == 1)) toggle->isOn = stored == 1;
}

SoundSource* tagged_sound(Scene& scene, std::string_view tag) {
  SceneObject* tagged = scene.find_with_tag(tag);
  return tagged ? tagged->get_component<SoundSource>() : nullptr;
}

}  // namespace

void menuController::on_activated() {
  runtime().set_time_scale(1.0f);
  start_routine(OpenAndCloseGrill());
  Preferences& prefs = runtime().preferences();
  // The defaults go in before the cash is read, so any starting amount they write already shows on
  // the labels below.
  write_first_play_defaults(prefs);
  for (UiText* label : {MenuCash, LevelCash, StoreCash})
    set_text(label, std::to_string(prefs.get_int(keys::Cash, 0)));
  set_active(MainMenu, true);
  ClickSound = get_component<SoundSource>();
  show_cameras(true, false, false);
  Velmor::AdManager::HideMediumBanner(runtime());
}

void menuController::on_start() {
  QuitApp = false;
  menuSelection = kMainMenu;
  Preferences& prefs = runtime().preferences();
  show_switch(Sound, prefs.get_int(keys::Sound, 0));
  show_switch(Music, prefs.get_int(keys::Music, 0));
  start_routine(ChangeMusic());
  GrillOpenSound = tagged_sound(object().scene(), "ShutterOpen");
  GrillCloseSound = tagged_sound(object().scene(), "ShutterClose");
  // NextFromLevel stays hidden until RaceMode() runs and NextFromTournament until LevelsSetting()
  // does, so the way on appears only with a choice.
  for (SceneObject* hidden : {ExitPanel, LevelSelection, SettingPanel, AnimalSelection,
                              TournamentPanel, StoreDogs, NextFromLevel, NextFromTournament})
    set_active(hidden, false);
}

void menuController::on_tick() {
  check_back_key();
  if (openGrill) OpenGrill();
  if (closeGrill) CloseGrill();
}

void menuController::check_back_key() {
  // QuitApp keeps a second Escape from reopening the question while it is up, and Play() moves
  // menuSelection off kMainMenu, so Escape does nothing on the race pages.
  if (!runtime().input().key_pressed(Key::Escape) || QuitApp || menuSelection != kMainMenu) return;
  QuitApp = true;
  set_active(MainMenu, false);
  set_active(ExitPanel, true);
}

void menuController::show_cameras(bool main, bool level_selection, bool store) {
  set_active(MainCamera, main);
  set_active(LevelSelectionCamera, level_selection);
  set_active(StoreCamera, store);
}

void menuController::ButtonClick() {
  play_effect(ClickSound);
}

// The sound setting is read at each play, so a change of the switch counts from the next effect
// on.
void menuController::play_effect(SoundSource* sound) {
  if (sound && sound_on(runtime().preferences())) sound->play();
}

// Also called by name through invoke(), so renaming the method means changing those strings too.
void menuController::ShowInterstitialAd() {
  Velmor::AdManager::ShowInterstitial(runtime());
}

void menuController::Play() {
  ButtonClick();
  set_active(MainMenu, false);
  show_overlay(raceModeLoading);
  set_active(LevelSelection, true);
  show_cameras(false, true, false);
  menuSelection = kLevelSelection;
}

// The text is stored as it comes, while the state holds the parsed mode. Only an exact spelling
// parses: "One-To-One" gives OneToOne, but "OneToOne" gives none, and Next_RaceSelection() then
// opens no page.
void menuController::RaceMode(const std::string& mode) {
  ButtonClick();
  runtime().preferences().set_string(keys::RaceMode, mode);
  runtime().state<RaceModeState>().raceMode = race_mode_named(mode);
  set_active(NextFromLevel, true);
}

void menuController::Next_RaceSelection() {
  ButtonClick();
  const std::optional<GameMode> mode = runtime().state<RaceModeState>().raceMode;
  if (mode == GameMode::QuickRace) {
    // Every quick-race series chosen here starts at its first level.
    runtime().preferences().set_int(keys::LevelNumber, 1);
    to_runner_selection();
  } else if (mode == GameMode::OneToOne) {
    to_runner_selection();
  } else if (mode == GameMode::Tournament) {
    to_tournament();
  }
  invoke("ShowInterstitialAd", 1.0);
}

void menuController::to_runner_selection() {
  set_active(StoreDogs, true);
  // Switching on this one camera is enough: Play(), BackToLevels() and Back() have each turned the
  // other two off on the way to the level selection.
  set_active(LevelSelectionCamera, true);
  set_active(DogBox, false);
  set_active(LiveMenu, true);
  set_active(MenuDogs, false);
  show_overlay(animalLoading);
  set_active(AnimalSelection, true);
  set_active(LevelSelection, false);
}

void menuController::to_tournament() {
  set_active(LevelSelection, false);
  set_active(LiveMenu, true);
  set_active(MenuDogs, true);
  set_active(AnimalSelection, false);
  set_active(LevelSelectionCamera, true);
  set_active(StoreDogs, true);
  set_active(TournamentPanel, true);
  set_active(NextFromLevel, true);
  show_overlay(tournamentLoading);
  set_active(DogBox, true);
  unlock_tournament_stage();
}

// "Level Completed" is one more than the highest open stage, so stage k + 1 opens at index k.
// A stored value with no button at its index opens nothing rather than reaching past the list.
void menuController::unlock_tournament_stage() {
  // A stored 3 gives index 1, the second button. Values of 1 or less give a negative index, which
  // is why the index is signed and tested against 0 before the cast to an unsigned size.
  const int completed = runtime().preferences().get_int(keys::LevelCompleted, 0);
  const long index = static_cast<long>(completed) - 2;
  if (index < 0 || index >= static_cast<long>(TournamentButtons.size()) ||
      !TournamentButtons[static_cast<std::size_t>(index)]) {
    runtime().log().write(
        "\"Level Completed\" " + std::to_string(completed) + " names no tournament stage button (" +
        std::to_string(TournamentButtons.size()) + " buttons): no stage is unlocked");
    return;
  }
  TournamentButtons[static_cast<std::size_t>(index)]->interactable = true;
}

void menuController::LevelSettings(int levelNumber) {
  ButtonClick();
  runtime().preferences().set_int(keys::LevelNumber, levelNumber);
}

// Unlike LevelSettings(), this writes keys::Level, the tournament stage, and shows the button that
// leads on to Next_Tournament().
void menuController::LevelsSetting(int levelNumber) {
  ButtonClick();
  runtime().preferences().set_int(keys::Level, levelNumber);
  set_active(NextFromTournament, true);
}

void menuController::Next_Tournament() {
  ButtonClick();
  set_active(LiveMenu, true);
  show_overlay(animalLoading);
  set_active(AnimalSelection, true);
  set_active(MenuDogs, false);
  set_active(TournamentPanel, false);
  show_cameras(false, false, true);
  set_active(DogBox, false);
}

void menuController::BackToLevels() {
  set_active(TournamentPanel, false);
  show_overlay(raceModeLoading);
  set_active(LevelSelection, true);
  show_cameras(false, true, false);
  set_active(LiveMenu, true);
  set_active(DogBox, true);
  set_active(MenuDogs, true);
  set_active(StoreDogs, false);
  invoke("ShowInterstitialAd", 1.0);
}

void menuController::Back() {
  ButtonClick();
  set_active(AnimalSelection, false);
  set_active(LiveMenu, true);
  set_active(LevelSelection, true);
  show_cameras(false, true, false);
}

// Goes straight to the runner selection, so no race mode need have been chosen by the time the
// runner shop opens.
void menuController::ShopStore() {
  ButtonClick();
  set_active(MainMenu, false);
  set_active(LiveMenu, false);
  set_active(AnimalSelection, true);
  show_overlay(animalLoading);
  invoke("ShowInterstitialAd", 1.0);
}

void menuController::Settings() {
  ButtonClick();
  set_active(MainMenu, false);
  set_active(SettingPanel, true);
}

void menuController::OK() {
  ButtonClick();
  set_active(SettingPanel, false);
  set_active(MainMenu, true);
}

// Switching sound on clicks to let the player hear it; switching it off stays quiet.
void menuController::SoundButton() {
  if (!Sound) return;
  if (Sound->isOn) {
    // Stored before the click, because play_effect() asks the preferences; the other way round the
    // click would still be silenced.
    runtime().preferences().set_int(keys::Sound, 1);
    ButtonClick();
  } else {
    runtime().preferences().set_int(keys::Sound, 0);
  }
}

void menuController::MusicButton() {
  if (!Music) return;
  const bool on = Music->isOn;
  ButtonClick();
  runtime().preferences().set_int(keys::Music, on ? 1 : 0);
  // The preference keeps the choice for later, and the message passes it on to the music at once.
  object().broadcast_message(on ? "MusicResume" : "MusicPause");
}

void menuController::BackToMenu() {
  ButtonClick();
  menuSelection = kMainMenu;
  runtime().scenes().load("loading");
}

void menuController::open_page(const std::string& url) {
  runtime().state<HostServices>().open_url(url);
}

void menuController::RateApp() {
  ButtonClick();
  open_page(appPageUrl);
}

void menuController::MoreGames() {
  ButtonClick();
  open_page(developerPageUrl);
}

void menuController::Yes() {
  runtime().state<HostServices>().quit();
}

void menuController::No() {
  set_active(MainMenu, true);
  set_active(ExitPanel, false);
  // Without this, check_back_key() would ignore Escape from here on.
  QuitApp = false;
  menuSelection = kMainMenu;
}

// The class itself never assigns openGrill or closeGrill; they are handed to the gate routine, and
// on_tick() calls OpenGrill() or CloseGrill() on each tick that finds its flag set.
Routine menuController::OpenAndCloseGrill() {
  return open_and_close_gate(runtime(), openGrill, closeGrill, GrillOpenSound, GrillCloseSound);
}

void menuController::OpenGrill() {
  swing_gate(runtime(), BackGrill, 180.0f);
}

void menuController::CloseGrill() {
  swing_gate(runtime(), BackGrill, 0.0f);
}

Routine menuController::ChangeMusic() {
  set_active(MusicOne, true);
  set_active(MusicTwo, false);
  // The change happens once per run: MusicTwo stays active afterwards, and nothing here goes back
  // to MusicOne.
  co_await wait_seconds(18);
  set_active(MusicOne, false);
  set_active(MusicTwo, true);
}

}  // namespace trackpaws
