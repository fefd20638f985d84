// The main menu's panels, cameras, gate, store pages and quitting, on the game's own "MainMenu"
// scene.

#include "menu/menu_controller.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "ads/ad_manager.h"
#include "game.h"
#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/media/sound_source.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

// Runs the menu's controller in a loaded scene, partly by calling its handlers and partly by
// letting simulated time pass in frames of a sixtieth of a second. Results are read from the
// objects' active flags, the gate's rotation, the time scale, and the calls recorded by the host
// services and the ad manager. Each test gets its own Runtime with the scene loaded and one frame
// already run. Tests that load the scene again must fetch the controller again through menu().
constexpr double kFrame = 1.0 / 60;

class MainMenuScene : public ::testing::Test {
 protected:
  MainMenuScene() {
    install_game(rt);
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load("MainMenu");
    rt.frame(kFrame);
  }
  // Looks the controller up on each call instead of caching it, so it is the current scene's one
  // even after a reload.
  menuController& menu() {
    return *rt.scenes().current()->find("MenuController")->get_component<menuController>();
  }
  // How far the back gate has turned from shut, in degrees.
  float gate_angle() { return glm::degrees(glm::angle(menu().BackGrill->local_rotation())); }
  // Rounds to the nearest whole frame, because the division may land just under an integer and
  // truncation would then lose a frame: 2.9 s gives 174 frames and 0.1 s gives 6.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
};

TEST_F(MainMenuScene, TheBackGateRestsThenEasesOpenAndShutOverThirteenSeconds) {
  // With the frame run by the fixture this makes about 2.92 s, just short of the three seconds for
  // which the gate rests.
  run(2.9);
  EXPECT_FLOAT_EQ(gate_angle(), 0.0f);
  float last = 0.0f;
  // Each pass must find the gate further open than the last, so a gate that jumps open and then
  // waits would fail. The first pass starts at about 2.92 s and so still contains the end of the
  // rest.
  for (int second = 4; second <= 8; ++second) {
    run(1.0);
    EXPECT_GT(gate_angle(), last) << "opening at " << second << " s";
    last = gate_angle();
  }
  EXPECT_GT(last, 170.0f) << "five seconds of easing bring it nearly all the way open";
  // Where five seconds of easing toward 180 degrees leave it; a target a degree off misses it.
  EXPECT_NEAR(last, 178.37f, 0.25f);
  // It swings up and out, over the stalls' back.
  EXPECT_LT((menu().BackGrill->local_rotation() * glm::vec3(0, -1, 0)).z, 0.5f);
  // Carries on from the angle reached when opening, so the first pass already requires the gate to
  // have turned back.
  for (int second = 9; second <= 13; ++second) {
    run(1.0);
    EXPECT_LT(gate_angle(), last) << "closing at " << second << " s";
    last = gate_angle();
  }
  EXPECT_LT(last, 10.0f);
  EXPECT_NEAR(last, 1.61f, 0.25f);
  // The total before this is about 12.92 s; these six frames bring it to about 13.02 s, just past
  // the end of the closing, when closeGrill must be off.
  run(0.1);
  EXPECT_FALSE(menu().closeGrill);
  // Read again because the gate may still have moved in those last frames; only from here on must
  // it stand still.
  last = gate_angle();
  run(2.0);
  EXPECT_FLOAT_EQ(gate_angle(), last) << "after closing the gate stays put";
}

TEST_F(MainMenuScene, TheStorePagesOpenTheirAddressesAndYesQuitsWithoutAsking) {
  menu().RateApp();
  menu().MoreGames();
  // Compares the whole list, so each call must open exactly one address, in the order of the
  // calls.
  EXPECT_EQ(rt.state<HostServices>().opened_urls(),
            (std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.velmor.trackpaws",
                "https://play.google.com/store/apps/developer?id=Velmor+Games"}));
  EXPECT_FALSE(rt.state<HostServices>().quit_requested());
  // No exit panel needs to be open: "Yes" quits whenever it is called.
  ASSERT_FALSE(menu().ExitPanel->active_self());
  menu().Yes();
  EXPECT_TRUE(rt.state<HostServices>().quit_requested());
}

// Every object a handler shows or hides, set beforehand to the opposite of what the handler must
// leave, so that a step left out or turned round shows; objects the handler does not name keep
// what they had. The rows list the objects in the order the handler's steps name them.
TEST_F(MainMenuScene, EachHandlerShowsAndHidesExactlyItsPanelsAndCameras) {
  using Shown = std::vector<std::pair<const char*, bool>>;
  // One call of a handler and everything it must leave behind. A handler may have several rows,
  // one for each mode that changes its result.
  struct Row {
    // Key into the map of handlers below; a name missing there makes at() throw and fails the
    // test.
    const char* handler;
    // Turned into a mode by race_mode_named(); the empty text names none and so clears the mode.
    const char* mode;
    Shown shown;
    // Whether exactly one interstitial must be shown about a second after the call.
    bool interstitial;
    bool click;
  };
  // Next_RaceSelection depends on the chosen mode, hence its four rows. QuickRace and One-To-One
  // both lead to AnimalSelection, while Tournament keeps that hidden and opens TournamentPanel
  // with its own loading object.
  const Row rows[] = {
      {"Play",
       "",
       {{"MainMenu", false},
        {"raceModeLoading", true},
        {"LevelSelection", true},
        {"MainCamera", false},
        {"LevelSelectionCamera", true},
        {"StoreCamera", false}},
       false,
       true},
      {"Next_Tournament",
       "",
       {{"LiveMenu", true},
        {"animalLoading", true},
        {"AnimalSelection", true},
        {"MenuDogs", false},
        {"TournamentPanel", false},
        {"MainCamera", false},
        {"LevelSelectionCamera", false},
        {"StoreCamera", true},
        {"DogBox", false}},
       false,
       true},
      {"BackToLevels",
       "",
       {{"TournamentPanel", false},
        {"raceModeLoading", true},
        {"LevelSelection", true},
        {"MainCamera", false},
        {"LevelSelectionCamera", true},
        {"StoreCamera", false},
        {"LiveMenu", true},
        {"DogBox", true},
        {"MenuDogs", true},
        {"StoreDogs", false}},
       true,
       false},
      {"Back",
       "",
       {{"AnimalSelection", false},
        {"LiveMenu", true},
        {"LevelSelection", true},
        {"MainCamera", false},
        {"LevelSelectionCamera", true},
        {"StoreCamera", false}},
       false,
       true},
      {"ShopStore",
       "",
       {{"MainMenu", false},
        {"LiveMenu", false},
        {"AnimalSelection", true},
        {"animalLoading", true}},
       true,
       true},
      {"Settings", "", {{"MainMenu", false}, {"SettingPanel", true}}, false, true},
      {"OK", "", {{"SettingPanel", false}, {"MainMenu", true}}, false, true},
      {"No", "", {{"MainMenu", true}, {"ExitPanel", false}}, false, false},
      {"Next_RaceSelection",
       "QuickRace",
       {{"StoreDogs", true},
        {"LevelSelectionCamera", true},
        {"DogBox", false},
        {"LiveMenu", true},
        {"MenuDogs", false},
        {"animalLoading", true},
        {"AnimalSelection", true},
        {"LevelSelection", false}},
       true,
       true},
      {"Next_RaceSelection",
       "One-To-One",
       {{"StoreDogs", true},
        {"LevelSelectionCamera", true},
        {"DogBox", false},
        {"LiveMenu", true},
        {"MenuDogs", false},
        {"animalLoading", true},
        {"AnimalSelection", true},
        {"LevelSelection", false}},
       true,
       true},
      {"Next_RaceSelection",
       "Tournament",
       {{"LevelSelection", false},
        {"LiveMenu", true},
        {"MenuDogs", true},
        {"AnimalSelection", false},
        {"LevelSelectionCamera", true},
        {"StoreDogs", true},
        {"TournamentPanel", true},
        {"NextFromLevel", true},
        {"tournamentLoading", true},
        {"DogBox", true}},
       true,
       true},
      // No mode chosen yet: no panel moves, but the interstitial still comes.
      {"Next_RaceSelection", "", {}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.handler) + " with mode \"" + row.mode + "\"");
    rt.scenes().load("MainMenu");
    rt.frame(kFrame);
    // The state is shared by all rows, so each sets it, even to no mode; otherwise a row would
    // inherit the mode of the one before.
    rt.state<RaceModeState>().raceMode = race_mode_named(row.mode);
    menuController& m = menu();
    // Only objects listed here are set up and compared, so a new name in a row needs an entry here
    // too. NextFromTournament appears in no row, which means that every handler must leave it
    // alone.
    const std::vector<std::pair<std::string, SceneObject*>> objects = {
        {"MainMenu", m.MainMenu},
        {"LevelSelection", m.LevelSelection},
        {"SettingPanel", m.SettingPanel},
        {"LiveMenu", m.LiveMenu},
        {"AnimalSelection", m.AnimalSelection},
        {"ExitPanel", m.ExitPanel},
        {"MenuDogs", m.MenuDogs},
        {"StoreDogs", m.StoreDogs},
        {"TournamentPanel", m.TournamentPanel},
        {"DogBox", m.DogBox},
        {"MainCamera", m.MainCamera},
        {"LevelSelectionCamera", m.LevelSelectionCamera},
        {"StoreCamera", m.StoreCamera},
        {"NextFromLevel", m.NextFromLevel},
        {"NextFromTournament", m.NextFromTournament},
        {"raceModeLoading", m.raceModeLoading},
        {"animalLoading", m.animalLoading},
        {"tournamentLoading", m.tournamentLoading}};
    // Null means that the row does not name the object, which differs from a pointer to false,
    // meaning that it must be hidden.
    const auto expected_for = [&row](const std::string& name) -> const bool* {
      for (const auto& [shown_name, shown] : row.shown)
        if (name == shown_name) return &shown;
      return nullptr;
    };
    // Untouched objects alternate on and off, so that any stray step changes one of them.
    std::vector<bool> before;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const bool* expected = expected_for(objects[i].first);
      // In the "Settings" row MainMenu must end hidden and so starts shown, and SettingPanel the
      // reverse. LevelSelection, at index 1 and not named, starts hidden and must stay so.
      before.push_back(expected ? !*expected : i % 2 == 0);
      objects[i].second->set_active(before.back());
    }
    // The record of ad calls carries over from earlier rows, so only entries from this index on
    // belong to the current one.
    const std::size_t calls_before = Velmor::AdManager::calls(rt).size();
    SoundSource& click = *m.object().get_component<SoundSource>();
    // Stopped after the load and the setup, so that whatever plays afterwards was started by the
    // handler.
    click.stop();

    const std::map<std::string, std::function<void()>> handlers = {
        {"Play", [&m] { m.Play(); }},
        {"Next_Tournament", [&m] { m.Next_Tournament(); }},
        {"BackToLevels", [&m] { m.BackToLevels(); }},
        {"Back", [&m] { m.Back(); }},
        {"ShopStore", [&m] { m.ShopStore(); }},
        {"Settings", [&m] { m.Settings(); }},
        {"OK", [&m] { m.OK(); }},
        {"No", [&m] { m.No(); }},
        {"Next_RaceSelection", [&m] { m.Next_RaceSelection(); }}};
    handlers.at(row.handler)();
    // Checked before any frame runs, so a short click cannot have ended yet.
    EXPECT_EQ(click.is_playing(), row.click) << "the click";

    // Still before time advances, so this compares what the handler did within the call itself,
    // not what follows in later frames.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const bool* expected = expected_for(objects[i].first);
      EXPECT_EQ(objects[i].second->active_self(), expected ? *expected : before[i])
          << objects[i].first;
    }
    const double asked_at = rt.time();
    // Reads the record afresh on each call, so the same lambda serves both before and after the
    // interstitial is due.
    const auto interstitials = [this, calls_before] {
      std::vector<double> times;
      const auto& calls = Velmor::AdManager::calls(rt);
      for (std::size_t i = calls_before; i < calls.size(); ++i)
        if (calls[i].operation == "ShowInterstitial") times.push_back(calls[i].time);
      return times;
    };
    // These 57 frames stop short of the one-second delay and the next 6 pass it, so the
    // interstitial must fall between 0.95 s and 1.05 s after the call.
    run(0.95);
    EXPECT_TRUE(interstitials().empty());
    run(0.1);
    const std::vector<double> shown = interstitials();
    // Has to be an ASSERT, since the element read below exists only if the count is right.
    ASSERT_EQ(shown.size(), row.interstitial ? 1u : 0u);
    if (row.interstitial) {
      // The call can only happen on a frame, so it may be off by one frame; the small extra
      // absorbs rounding.
      EXPECT_NEAR(shown[0] - asked_at, 1.0, kFrame + 1e-6);
    }
  }
}

// A race may leave the game paused or slowed; the menu plays at normal speed whatever it finds.
TEST_F(MainMenuScene, TheMenuSetsTheTimeScaleBackToOne) {
  // Covers a stopped, a slowed and a sped-up game. At 0 scaled time stands still, so the menu's
  // reset cannot depend on it passing.
  for (const float left : {0.0f, 0.25f, 3.0f}) {
    rt.set_time_scale(left);
    rt.frame(kFrame);
    rt.scenes().load("MainMenu");
    rt.frame(kFrame);
    EXPECT_FLOAT_EQ(rt.time_scale(), 1.0f) << "left at " << left;
  }
}

}  // namespace
}  // namespace trackpaws
