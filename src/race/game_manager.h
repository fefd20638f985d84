#pragma once

// gameManager: the race controller, its flags, clock, set-up and exits.

#include <optional>
#include <string>
#include <vector>

#include "menu/race_mode.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class PathMover;
class SceneObject;
class SoundSource;
class SpriteImage;
class UiImage;
class UiText;

// The one controller of a race: sets the race up for the chosen mode, owns the race flags, runs
// the clock, pauses, decides the race and leaves it. Other race components find it on the scene
// object named "GameManager".
class gameManager : public Component {
 public:
  // Scene objects and panels.
  SceneObject* PausePanel = nullptr;
  SceneObject* Loading = nullptr;  // carries the LoadingScreenLoader of Retry and Next
  SceneObject* MissionCompletePanel = nullptr;
  SceneObject* TimeOverPanel = nullptr;
  SceneObject* GameUI = nullptr;
  std::vector<SceneObject*> playerAnimals;  // named as the runner shop sells them
  std::vector<std::string> playerNames;
  std::vector<SceneObject*> opponentAnimals;  // parallel to playerAnimals
  SceneObject* QuickRace = nullptr;
  SceneObject* Tournament = nullptr;
  std::vector<SceneObject*> TournamentLevels;  // index = level - 1
  SceneObject* oneOnone = nullptr;
  SceneObject* hintPanel = nullptr;
  SceneObject* animatedCamera = nullptr;
  SceneObject* DogBox = nullptr;
  SceneObject* RaceCompleted = nullptr;
  SceneObject* TournamentWin = nullptr;
  SceneObject* GrillBack = nullptr;
  SceneObject* GrillFront = nullptr;
  SceneObject* SkipButton = nullptr;
  std::vector<SceneObject*> CamViews;
  std::vector<SceneObject*> ParticleEffects;

  // Race numbers.
  int totalLaps = 0;
  int TargetLaps = 0;
  std::vector<int> gameLaps;  // laps per level, index = level - 1
  int gameScore = 0;
  int Cash = 0;
  int opponentCounter = 0;
  int TimeScore = 0;
  int PositionCounter = 0;
  int minPosition = 0;
  int CamIndex = 0;

  // State flags.
  bool isPause = false;
  bool isMissionCompleted = false;
  bool timeOver = false;
  bool gameOver = false;
  bool levelCompleted = false;
  bool gameStart = false;
  bool OnStart = false;
  bool openGrill = false;
  bool closeGrill = false;
  bool opentheGrill = false;
  bool isSkipped = false;
  bool plusCamIndex = false;

  // Clock.
  float quickRaceGameTime = 0.0f;
  float OneToOneRaceTime = 0.0f;
  std::vector<float> TournamentRaceTime;  // index = level - 1
  float totaltime = 0.0f;
  float gameTime = 0.0f;
  float minutes = 0.0f;
  float seconds = 0.0f;
  float miliseconds = 0.0f;

  // Display and sound.
  UiText* gameScorer = nullptr;
  UiText* LapCounter = nullptr;
  UiText* Timer = nullptr;
  UiText* TimeScoreText = nullptr;
  std::vector<UiText*> TimeCounter;  // only entry 3 is used
  UiText* startCounter = nullptr;
  UiText* RaceMode = nullptr;
  UiText* LevelScore = nullptr;
  UiImage* Position = nullptr;
  std::vector<SpriteImage*> PlayerPosition;  // index = position - 1
  SoundSource* GameSound = nullptr;
  SoundSource* sirenSound = nullptr;
  SoundSource* ScoreSound = nullptr;
  SoundSource* ClickSound = nullptr;
  SoundSource* GrillOpenSound = nullptr;
  SoundSource* GrillCloseSound = nullptr;
  SoundSource* MissionCompletedSound = nullptr;
  SoundSource* MissionFailedSound = nullptr;

  // Every path mover of the scene's active objects at set-up: what the race hold works on.
  std::vector<PathMover*> activeSplines;

  // Buttons.
  void Pause();
  void Resume();
  void Retry();
  void MainMenu();
  void Next();
  void SkipAnimation();
  void CameraSwitch();
  void ButtonClick();
  void ShowInterstitialAd();

  // Race hold and release.
  void DisableAllMovements();
  void EnableAllMovements();

  // Set-up steps.
  void CheckSelectedAnimal();
  void CheckTargets();
  void CheckTournamentTargets();
  void ActiveOnetoOneRace();
  void CheckSelectedOpponent();

  void ActiveCamera();
  void PlaySirenSound();
  void OpenBackGrill();
  void CloseBackGrill();
  void OpenFrontGrill();

  // Reports of the counters.
  void LapCount(int counter);
  void playerPosition(int posCounter);
  void CalculateScore(int counter);
  void LevelCompleted();
  void LevelFailed();
  void CalculateCash();

  // Routines.
  Routine Counter();
  Routine OpenAndCloseGrill();
  Routine Skip();
  Routine GamePause();
  Routine MissionCompleted();
  Routine MissionFailed();

  // The race mode chosen in the menu, as this race reads it.
  std::optional<GameMode> race_mode() const;

  // The race phase as the flags above carry it, for the components that ask.
  // Won or lost; a race is decided once and stays so.
  bool race_decided() const;
  // A win, a loss or the time over may still be entered: undecided and not paused.
  bool outcome_open() const;
  // Taps drive the player's runner: started, not paused, neither won nor lost.
  bool takes_runner_input() const;
  // The pause button acts: started and undecided. The back key asks only "not paused".
  bool may_pause() const;

 protected:
  void on_activated() override;
  void on_start() override;
  void on_tick() override;

 private:
  void set_up_mode();
  void show_effects(bool shown);
  void show_laps();
  void tick_clock();
  void show_clock(float minutes, float seconds, float hundredths);
  void check_time_over();
  void check_completion();
  void check_back_key();
  void play_effect(SoundSource* sound) const;
  void load_through_overlay();
  void to_start_view();
  Routine start_race(bool from_intro);

  int countdown_ = 0;
  RoutineId pause_ads_ = 0;  // the running pause's routine, whose ads a resume cancels
};

// The race interface's companion: it puts the time scale back to 1 whenever it is activated.
class UIController : public Component {
 public:
  bool isPause = false;
  SoundSource* ClickSound = nullptr;
  gameManager* Manager = nullptr;

 protected:
  void on_activated() override;
};

// The race controller of the active scene: the gameManager on its object named "GameManager".
gameManager* find_game_manager(Runtime& runtime);

}  // namespace trackpaws
