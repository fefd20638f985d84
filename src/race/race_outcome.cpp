// Laps, positions and the decision of the race: the end guard, the won and lost routines and the
// reward.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ads/ad_manager.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/core/saturating.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

// The text widget of the active object with `tag`, as the results panel binds its labels.
UiText* tagged_label(Scene& scene, std::string_view tag) {
  SceneObject* object = scene.find_with_tag(tag);
  return object ? object->get_component<UiText>() : nullptr;
}

// Tenths of a second, cut toward zero and held within the int range.
int whole_tenths(double seconds) {
  const double tenths = std::trunc(seconds * 10.0);
  // The negated comparison also catches NaN, which compares false with everything; casting it, or
  // a value outside int, would be undefined. 1.27 s gives 12 and -1.27 s gives -12.
  if (!(tenths > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(tenths < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(tenths);
}

}  // namespace

void gameManager::LapCount(int counter) {
  totalLaps = counter;
  show_laps();
}

void gameManager::playerPosition(int posCounter) {
  PositionCounter = posCounter;
  // A position beyond the sprites shows the last one rather than reading past the list.
  if (Position && !PlayerPosition.empty() && posCounter >= 1) {
    const auto index = std::min(static_cast<std::size_t>(posCounter), PlayerPosition.size()) - 1;
    Position->sprite = PlayerPosition[index];
  }
  if (race_mode() == GameMode::Tournament && !gameOver && PositionCounter > minPosition) {
    set_active(TimeOverPanel, true);
    set_active(GameUI, false);
    Velmor::AdManager::ShowMediumBanner(runtime());
    ShowInterstitialAd();
    runtime().set_time_scale(0.0f);
    gameOver = true;
  }
}

void gameManager::CalculateScore(int counter) {
  gameScore = saturating_add(gameScore, counter);
  set_text(gameScorer, std::to_string(gameScore));
}

void gameManager::LevelCompleted() {
  if (outcome_open()) start_routine(MissionCompleted());
}

void gameManager::LevelFailed() {
  if (outcome_open()) start_routine(MissionFailed());
}

void gameManager::check_completion() {
  if (!outcome_open() || totalLaps != TargetLaps) return;
  const std::optional<GameMode> mode = race_mode();
  const bool placed = PositionCounter >= 1 && PositionCounter <= minPosition;
  if (mode == GameMode::QuickRace ||
      ((mode == GameMode::Tournament || mode == GameMode::OneToOne) && placed))
    start_routine(MissionCompleted());
}

Routine gameManager::MissionCompleted() {
  DisableAllMovements();
  if (!CamViews.empty()) {
    for (std::size_t i = 0; i + 1 < CamViews.size(); ++i)
      set_active(CamViews[i], false);
    set_active(CamViews[0], true);
  }
  isMissionCompleted = true;
  play_effect(MissionCompletedSound);
  Velmor::AdManager::ShowMediumBanner(runtime());
  invoke("ShowInterstitialAd", 0.4);
  Preferences& prefs = runtime().preferences();
  const std::optional<GameMode> mode = race_mode();
  if (mode == GameMode::Tournament) {
    const int level = prefs.get_int(keys::Level, 0);
    const int open = prefs.get_int(keys::LevelCompleted, 0);
    if (level < open && level == open - 1) prefs.set_int(keys::LevelCompleted, open + 1);
  }
  runtime().set_time_scale(0.4f);
  levelCompleted = true;
  set_active(GameUI, false);

  const bool series_done = mode == GameMode::QuickRace && prefs.get_int(keys::LevelNumber, 0) == 6;
  const bool tournament_done =
      !series_done && mode == GameMode::Tournament && prefs.get_int(keys::Level, 0) == 5;
  set_active(series_done       ? RaceCompleted
             : tournament_done ? TournamentWin
                               : MissionCompletePanel,
             true);
  if (tournament_done) {  // the tournament starts over from its first level
    prefs.set_int(keys::Level, 1);
    prefs.set_int(keys::LevelCompleted, 2);
  }
  show_effects(true);
  if (series_done || tournament_done) co_return;  // the last levels pay no cash

  Scene& scene = object().scene();
  LevelScore = tagged_label(scene, "LevelScore");
  TimeScoreText = tagged_label(scene, "TimeScore");
  gameScorer = tagged_label(scene, "TotalScore");
  CalculateCash();

  // The count-up: one value per frame, whatever the time scale.
  const std::pair<UiText*, int> phases[] = {
      {LevelScore, 500}, {TimeScoreText, TimeScore}, {gameScorer, Cash}};
  for (const auto& [label, last] : phases) {
    for (int value = 0;; ++value) {
      set_text(label, std::to_string(value));
      play_effect(ScoreSound);
      co_await next_frame();
      if (value >= last) break;
    }
  }
}

void gameManager::CalculateCash() {
  TimeScore = whole_tenths(static_cast<double>(totaltime) - gameTime);
  Cash = saturating_add(TimeScore, 500);
  // One change of the stored cash: two games finishing together on one save both keep theirs.
  runtime().preferences().add_int(keys::Cash, Cash);
}

Routine gameManager::MissionFailed() {
  set_active(GameUI, false);
  // Set before the wait below, so playerPosition already sees a decided race during those 1.5 s.
  gameOver = true;
  set_active(TimeOverPanel, true);
  DisableAllMovements();
  play_effect(MissionFailedSound);
  co_await wait_seconds(1.5);
  Velmor::AdManager::ShowMediumBanner(runtime());
  ShowInterstitialAd();
  runtime().set_time_scale(0.4f);
}

}  // namespace trackpaws
