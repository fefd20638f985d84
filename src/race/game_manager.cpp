/*
 * Runs a race from its opening to its outcome. `on_start` sets laps, time and opponents by mode
 * and starts the opening routines; `on_tick` then drives the grill until `gameStart`, and after
 * that the clock, the time-out, the completion check and the back key, in that order. The outcome
 * flags and `isPause` are shared by these steps and decide which may still act. Pausing holds the
 * runners through their path movers, while a time-out also stops the time scale, which the buttons
 * that leave a panel put back to 1.
 */
#include "race/game_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ad_manager.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/core/saturating.h"
#include "platform/loading/loading.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

struct TournamentRow {
  int opponents;
  int min_position;
};
// Opponents and the lowest winning position per tournament level, index = level - 1.
constexpr TournamentRow kTournamentTable[] = {{7, 5}, {7, 5}, {5, 3}, {3, 2}, {1, 1}};

// A clock figure as the "00" format shows it: the nearest whole number, halves away from zero,
// at least two digits.
std::string two_digits(float value) {
  const long whole = std::lround(value);
  // Negated as unsigned so that even the lowest `long` has a size. The sign goes back on after the
  // padding: -3 reads "-03".
  const unsigned long size =
      whole < 0 ? 0ul - static_cast<unsigned long>(whole) : static_cast<unsigned long>(whole);
  std::string digits = std::to_string(size);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return whole < 0 ? "-" + digits : digits;
}

// The entry of a per-level table for a stored level, or null when the level is outside it.
template <class T>
T* level_entry(std::vector<T>& table, int level) {
  // Level 0 would pass the size test alone and then index before the first entry. With three
  // entries, levels 1 to 3 give indexes 0 to 2, and 0 or 4 gives null. The pointer aims into the
  // table, so it must not outlive a resize.
  if (level < 1 || static_cast<std::size_t>(level) > table.size()) return nullptr;
  return &table[static_cast<std::size_t>(level - 1)];
}

}  // namespace

// Null when there is no current scene, no object of that name or no gameManager on it, so callers
// have to check.
gameManager* find_game_manager(Runtime& runtime) {
  Scene* scene = runtime.scenes().current();
  SceneObject* object = scene ? scene->find("GameManager") : nullptr;
  return object ? object->get_component<gameManager>() : nullptr;
}

std::optional<GameMode> gameManager::race_mode() const {
  return runtime().state<RaceModeState>().raceMode;
}

bool gameManager::race_decided() const {
  return isMissionCompleted || gameOver || timeOver;
}

// A pause holds an outcome back without deciding the race, so `isPause` is tested here and left
// out of `race_decided`.
bool gameManager::outcome_open() const {
  return !race_decided() && !isPause;
}

// The runner control reads the won flag meant for it, levelCompleted, which the won routine
// sets with isMissionCompleted.
bool gameManager::takes_runner_input() const {
  return gameStart && !isPause && !levelCompleted && !gameOver && !timeOver;
}

bool gameManager::may_pause() const {
  return gameStart && !race_decided();
}

void gameManager::play_effect(SoundSource* sound) const {
  if (sound && sound_on(runtime().preferences())) sound->play();
}

void gameManager::on_activated() {
  set_active(animatedCamera, true);
  set_active(GameUI, false);
  PositionCounter = 0;
  CheckSelectedAnimal();
  set_active(Loading, false);
  isPause = false;
  Velmor::AdManager::HideMediumBanner(runtime());
}

void gameManager::on_start() {
  set_text(TimeScoreText, "0.0");
  runtime().set_time_scale(1.0f);
  set_text(RaceMode, std::string(text_of(race_mode())));
  set_up_mode();
  show_effects(false);
  set_active(MissionCompletePanel, false);
  // Cleared before the routines below start, so they do not begin with a flag from an earlier
  // state.
  isSkipped = gameStart = isMissionCompleted = timeOver = gameOver = levelCompleted = false;
  set_active(hintPanel, false);
  set_active(RaceCompleted, false);
  set_active(TournamentWin, false);
  if (music_on(runtime().preferences()) && GameSound) GameSound->play();
  start_routine(Counter());
  start_routine(OpenAndCloseGrill());
  // Gathered after `set_up_mode` has switched on the mode's objects. `DisableAllMovements` and
  // `EnableAllMovements` work from this list, not from a fresh search.
  activeSplines = object().scene().find_components<PathMover>();
}

void gameManager::show_effects(bool shown) {
  for (SceneObject* effect : ParticleEffects)
    set_active(effect, shown);
}

void gameManager::set_up_mode() {
  // With no mode chosen none of the branches runs, and the race keeps the scene's laps, time and
  // opponents.
  const std::optional<GameMode> mode = race_mode();
  if (mode == GameMode::QuickRace) {
    set_active(QuickRace, true);
    opponentCounter = 5;
    CheckTargets();
  } else if (mode == GameMode::Tournament) {
    set_active(Tournament, true);
    CheckTournamentTargets();
  } else if (mode == GameMode::OneToOne) {
    ActiveOnetoOneRace();
    CheckSelectedOpponent();
  }
}

void gameManager::CheckSelectedAnimal() {
  for (SceneObject* animal : playerAnimals) {
    // The stored name must equal the object's name exactly. The other models are not switched off
    // here, so one that starts active stays visible beside the chosen one.
    if (animal && runtime().preferences().get_string(keys::EquipedItem) == animal->name())
      animal->set_active(true);
  }
}

// A stored level outside the tables keeps the scene's values, so the race still runs.
void gameManager::CheckTargets() {
  totaltime = gameTime = quickRaceGameTime;
  const int level = runtime().preferences().get_int(keys::LevelNumber, 0);
  if (int* laps = level_entry(gameLaps, level)) {
    TargetLaps = *laps;
  } else {
    runtime().log().write("\"Level Number\" " + std::to_string(level) +
                          " has no entry in gameLaps (1 to " + std::to_string(gameLaps.size()) +
                          "): the race keeps the scene's laps");
  }
  show_laps();
}

void gameManager::CheckTournamentTargets() {
  const int level = runtime().preferences().get_int(keys::Level, 0);
  // Level 3 reads row 2: 5 opponents and a lowest winning position of 3.
  if (level >= 1 && level <= static_cast<int>(std::size(kTournamentTable))) {
    opponentCounter = kTournamentTable[level - 1].opponents;
    minPosition = kTournamentTable[level - 1].min_position;
  }
  float* time = level_entry(TournamentRaceTime, level);
  int* laps = level_entry(gameLaps, level);
  SceneObject** level_object = level_entry(TournamentLevels, level);
  // Each lookup stands alone, so a level missing from one table still gets what the others hold,
  // and a single log line covers the gaps.
  if (time) totaltime = gameTime = *time;
  if (laps) TargetLaps = *laps;
  if (level_object) set_active(*level_object, true);
  if (!time || !laps || !level_object) {
    runtime().log().write("\"Level\" " + std::to_string(level) +
                          " is outside the tournament tables: the race keeps the scene's values "
                          "for what it cannot look up");
  }
  show_laps();
}

void gameManager::ActiveOnetoOneRace() {
  TargetLaps = 1;
  opponentCounter = 1;
  minPosition = 1;
  totaltime = gameTime = OneToOneRaceTime;
  show_laps();
}

void gameManager::CheckSelectedOpponent() {
  // The opponent is found by its runner's name in the player models, which both shops share.
  const std::size_t count = std::min(playerAnimals.size(), opponentAnimals.size());
  // The two lists pair by index, so entries beyond the shorter one have no partner and are
  // skipped.
  for (std::size_t i = 0; i < count; ++i) {
    if (playerAnimals[i] &&
        runtime().preferences().get_string(keys::EquipedOpponent) == playerAnimals[i]->name())
      set_active(opponentAnimals[i], true);
  }
}

void gameManager::show_laps() {
  set_text(LapCounter, std::to_string(totalLaps) + " / " + std::to_string(TargetLaps));
}

void gameManager::on_tick() {
  // Until the start only the grill moves; the return keeps the clock, the outcomes and the back
  // key from acting.
  if (!gameStart) {
    if (openGrill) OpenBackGrill();
    if (closeGrill) CloseBackGrill();
    if (opentheGrill) OpenFrontGrill();
    return;
  }
  // The clock goes first, so a time that drops below zero ends the race in this same tick, before
  // completion is looked at.
  if (!gameOver && !isPause && !isMissionCompleted) tick_clock();
  check_time_over();
  check_completion();
  check_back_key();
}

void gameManager::tick_clock() {
  const float dt = static_cast<float>(runtime().delta_time());
  gameTime -= dt;
  // Floored here because `two_digits` rounds: 75.9 seconds left gives 1 and 15, where rounding
  // would show 16.
  minutes = std::floor(gameTime / 60.0f);
  seconds = std::floor(gameTime - minutes * 60.0f);
  miliseconds += 100.0f * dt;
  // Hundredths are a counter of their own, climbing by 100 a second. Restarting above 99 keeps the
  // rounding from reaching a three-digit 100.
  if (miliseconds > 99.0f) miliseconds = 0.0f;
  show_clock(minutes, seconds, miliseconds);
}

void gameManager::show_clock(float minutes, float seconds, float hundredths) {
  set_text(Timer, two_digits(minutes) + ":" + two_digits(seconds) + ":" + two_digits(hundredths));
}

void gameManager::check_time_over() {
  // Exactly zero still counts as in time. `outcome_open` keeps this from running again on later
  // ticks, after a win or during a pause.
  if (!(gameTime < 0.0f) || !outcome_open()) return;
  DisableAllMovements();
  set_active(TimeOverPanel, true);
  play_effect(MissionFailedSound);
  set_active(GameUI, false);
  // The clock already shows a negative time: at -0.01 the floors give -1 minutes and 59 seconds.
  // Zeros replace it.
  show_clock(0.0f, 0.0f, 0.0f);
  Velmor::AdManager::ShowMediumBanner(runtime());
  ShowInterstitialAd();
  runtime().set_time_scale(0.0f);
  // `tick_clock` is held back by `gameOver`, not by `timeOver`, so both are set.
  timeOver = gameOver = true;
}

void gameManager::check_back_key() {
  if (!runtime().input().key_pressed(Key::Escape) || isPause) return;
  DisableAllMovements();
  Velmor::AdManager::ShowMediumBanner(runtime());
  ShowInterstitialAd();
  ButtonClick();
  set_active(PausePanel, true);
  set_active(GameUI, false);
  isPause = true;
}

void gameManager::Pause() {
  if (!may_pause()) return;
  pause_ads_ = start_routine(GamePause());
}

Routine gameManager::GamePause() {
  ButtonClick();
  set_active(PausePanel, true);
  isPause = true;
  set_active(GameUI, false);
  DisableAllMovements();
  // The wait counts scaled time, so the pause leaves the time scale alone; at 0 the ads below
  // would never come.
  co_await wait_seconds(1.25);
  ShowInterstitialAd();
  Velmor::AdManager::ShowMediumBanner(runtime());
}

// The ads of the pause that ends here, if it has not shown them yet, are not shown over the race.
void gameManager::Resume() {
  stop_routine(pause_ads_);
  runtime().set_time_scale(1.0f);
  ButtonClick();
  isPause = false;
  set_active(GameUI, true);
  set_active(PausePanel, false);
  EnableAllMovements();
  Velmor::AdManager::HideMediumBanner(runtime());
}

void gameManager::Retry() {
  // A time-out leaves the scale at 0, and it belongs to the runtime rather than the scene, so it
  // is restored before loading.
  runtime().set_time_scale(1.0f);
  ButtonClick();
  set_active(PausePanel, false);
  load_through_overlay();
}

void gameManager::MainMenu() {
  runtime().set_time_scale(1.0f);
  ButtonClick();
  runtime().scenes().load("loading");
}

void gameManager::Next() {
  ButtonClick();
  runtime().set_time_scale(1.0f);
  Preferences& prefs = runtime().preferences();
  const std::optional<GameMode> mode = race_mode();
  if (mode == GameMode::Tournament) {
    // Stored before the load, so the next race looks up the new level: 2 becomes 3. The addition
    // stops at the largest int instead of overflowing, and a level past the tables falls back to
    // the scene's values. A one-to-one race has no level to advance.
    prefs.set_int(keys::Level, saturating_add(prefs.get_int(keys::Level, 0), 1));
  } else if (mode == GameMode::QuickRace) {
    prefs.set_int(keys::LevelNumber, saturating_add(prefs.get_int(keys::LevelNumber, 0), 1));
  }
  set_active(MissionCompletePanel, false);
  load_through_overlay();
}

void gameManager::load_through_overlay() {
  // Switched on before the loader is called, so the loader's object has been activated by the time
  // it is asked to load.
  set_active(Loading, true);
  auto* loader = Loading ? Loading->get_component<LoadingScreenLoader>() : nullptr;
  if (loader) {
    loader->load_scene("GamePlay");
  } else {
    runtime().log().write("gameManager: the loading overlay has no LoadingScreenLoader");
  }
}

void gameManager::DisableAllMovements() {
  for (PathMover* mover : activeSplines)
    if (mover) mover->pause();
}

void gameManager::EnableAllMovements() {
  for (PathMover* mover : activeSplines)
    if (mover) mover->resume();
}

void gameManager::ButtonClick() {
  play_effect(ClickSound);
}

void gameManager::ShowInterstitialAd() {
  Velmor::AdManager::ShowInterstitial(runtime());
}

void gameManager::ActiveCamera() {
  // Both views are needed for the swap, so a shorter list leaves the cameras as they are.
  if (CamViews.size() < 2) return;
  set_active(CamViews[0], true);
  set_active(CamViews[1], false);
}

// The time scale outlives a scene, so one left at 0 by a time-out would otherwise carry over when
// this object comes on.
void UIController::on_activated() {
  runtime().set_time_scale(1.0f);
}

}  // namespace trackpaws
