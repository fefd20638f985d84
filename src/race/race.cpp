/*
 * Makes the race's component types known to the runtime's registry, tying string names to C++
 * members. No race logic runs here: install_race fetches the registry, passes it to a helper for
 * the long gameManager list, adds the three smaller types itself and then calls the display's own
 * installer. The compiler checks that a member exists, but not that its string is spelled as
 * others use it, so renaming a member and renaming its string are two separate changes.
 */
#include "race/race.h"

#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/sprite_image.h"
#include "platform/ui/widgets.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"
#include "race/race_display.h"

namespace trackpaws {

namespace {

// Lists the public data members, the six public routines and those methods that can be called by
// name. Set-up steps such as CheckTargets and the grill methods such as OpenBackGrill are left
// out, so this list gives no way to reach them by name. The private countdown_ and shown_clock_
// are left out as well, being working state of the running race. A new public field needs a line
// here before it can be read or written through the registry.
void add_game_manager(Registry& registry) {
  using G = gameManager;
  // Some names differ only slightly: PlayerPosition is the list of sprites, playerPosition the
  // handler that takes a position number, and openGrill and opentheGrill are separate flags.
  // gameStart is a StartFlag, not a plain bool, and its FieldCodec reads a bool and assigns it, so
  // a loaded value goes through the flag's own assignment operator. The handlers LapCount,
  // playerPosition and CalculateScore take an int; the others take nothing.
  registry.add<G>("gameManager")
      .field("PausePanel", &G::PausePanel)
      .field("Loading", &G::Loading)
      .field("MissionCompletePanel", &G::MissionCompletePanel)
      .field("TimeOverPanel", &G::TimeOverPanel)
      .field("GameUI", &G::GameUI)
      .field("playerAnimals", &G::playerAnimals)
      .field("playerNames", &G::playerNames)
      .field("opponentAnimals", &G::opponentAnimals)
      .field("QuickRace", &G::QuickRace)
      .field("Tournament", &G::Tournament)
      .field("TournamentLevels", &G::TournamentLevels)
      .field("oneOnone", &G::oneOnone)
      .field("hintPanel", &G::hintPanel)
      .field("animatedCamera", &G::animatedCamera)
      .field("DogBox", &G::DogBox)
      .field("RaceCompleted", &G::RaceCompleted)
      .field("TournamentWin", &G::TournamentWin)
      .field("GrillBack", &G::GrillBack)
      .field("GrillFront", &G::GrillFront)
      .field("SkipButton", &G::SkipButton)
      .field("CamViews", &G::CamViews)
      .field("ParticleEffects", &G::ParticleEffects)
      .field("totalLaps", &G::totalLaps)
      .field("TargetLaps", &G::TargetLaps)
      .field("gameLaps", &G::gameLaps)
      .field("gameScore", &G::gameScore)
      .field("Cash", &G::Cash)
      .field("opponentCounter", &G::opponentCounter)
      .field("TimeScore", &G::TimeScore)
      .field("PositionCounter", &G::PositionCounter)
      .field("minPosition", &G::minPosition)
      .field("CamIndex", &G::CamIndex)
      .field("isPause", &G::isPause)
      .field("isMissionCompleted", &G::isMissionCompleted)
      .field("timeOver", &G::timeOver)
      .field("gameOver", &G::gameOver)
      .field("levelCompleted", &G::levelCompleted)
      .field("gameStart", &G::gameStart)
      .field("OnStart", &G::OnStart)
      .field("openGrill", &G::openGrill)
      .field("closeGrill", &G::closeGrill)
      .field("opentheGrill", &G::opentheGrill)
      .field("isSkipped", &G::isSkipped)
      .field("plusCamIndex", &G::plusCamIndex)
      .field("quickRaceGameTime", &G::quickRaceGameTime)
      .field("OneToOneRaceTime", &G::OneToOneRaceTime)
      .field("TournamentRaceTime", &G::TournamentRaceTime)
      .field("totaltime", &G::totaltime)
      .field("gameTime", &G::gameTime)
      .field("minutes", &G::minutes)
      .field("seconds", &G::seconds)
      .field("miliseconds", &G::miliseconds)
      .field("gameScorer", &G::gameScorer)
      .field("LapCounter", &G::LapCounter)
      .field("Timer", &G::Timer)
      .field("TimeScoreText", &G::TimeScoreText)
      .field("TimeCounter", &G::TimeCounter)
      .field("startCounter", &G::startCounter)
      .field("RaceMode", &G::RaceMode)
      .field("LevelScore", &G::LevelScore)
      .field("Position", &G::Position)
      .field("PlayerPosition", &G::PlayerPosition)
      .field("GameSound", &G::GameSound)
      .field("sirenSound", &G::sirenSound)
      .field("ScoreSound", &G::ScoreSound)
      .field("ClickSound", &G::ClickSound)
      .field("GrillOpenSound", &G::GrillOpenSound)
      .field("GrillCloseSound", &G::GrillCloseSound)
      .field("MissionCompletedSound", &G::MissionCompletedSound)
      .field("MissionFailedSound", &G::MissionFailedSound)
      .field("activeSplines", &G::activeSplines)
      .handler("Pause", &G::Pause)
      .handler("Resume", &G::Resume)
      .handler("Retry", &G::Retry)
      .handler("MainMenu", &G::MainMenu)
      .handler("Next", &G::Next)
      .handler("SkipAnimation", &G::SkipAnimation)
      .handler("CameraSwitch", &G::CameraSwitch)
      .handler("ButtonClick", &G::ButtonClick)
      .handler("ShowInterstitialAd", &G::ShowInterstitialAd)
      .handler("DisableAllMovements", &G::DisableAllMovements)
      .handler("EnableAllMovements", &G::EnableAllMovements)
      .handler("ActiveCamera", &G::ActiveCamera)
      .handler("PlaySirenSound", &G::PlaySirenSound)
      .handler("LapCount", &G::LapCount)
      .handler("playerPosition", &G::playerPosition)
      .handler("CalculateScore", &G::CalculateScore)
      .handler("LevelCompleted", &G::LevelCompleted)
      .handler("LevelFailed", &G::LevelFailed)
      .handler("CalculateCash", &G::CalculateCash)
      .routine("Counter", &G::Counter)
      .routine("OpenAndCloseGrill", &G::OpenAndCloseGrill)
      .routine("Skip", &G::Skip)
      .routine("GamePause", &G::GamePause)
      .routine("MissionCompleted", &G::MissionCompleted)
      .routine("MissionFailed", &G::MissionFailed);
}

}  // namespace

void install_race(Runtime& runtime) {
  Registry& registry = runtime.registry();
  add_game_manager(registry);
  // This isPause belongs to UIController alone and is not the flag of the same name in
  // gameManager; Manager is the reference that leads from one to the other.
  registry.add<UIController>("UIController")
      .field("isPause", &UIController::isPause)
      .field("ClickSound", &UIController::ClickSound)
      .field("Manager", &UIController::Manager);
  // Counter is a field here and in FinishTrigger but a routine in gameManager. The names do not
  // clash, because each type is added with a list of its own.
  registry.add<checkTrigger>("checkTrigger")
      .field("FinishPoint", &checkTrigger::FinishPoint)
      .field("gameController", &checkTrigger::gameController)
      .field("Counter", &checkTrigger::Counter);
  registry.add<FinishTrigger>("FinishTrigger")
      .field("positionCounter", &FinishTrigger::positionCounter)
      .field("Counter", &FinishTrigger::Counter)
      .field("Manager", &FinishTrigger::Manager)
      .field("playerReached", &FinishTrigger::playerReached);
  // Called from here so that one call to install_race brings in the display too.
  install_race_display(runtime);
}

}  // namespace trackpaws
