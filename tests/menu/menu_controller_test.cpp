// The main menu's gate, store pages and quitting, on the game's own "MainMenu" scene.

#include "menu/menu_controller.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

constexpr double kFrame = 1.0 / 60;

class MainMenuScene : public ::testing::Test {
 protected:
  // The scene asked for is swapped in by the next frame, so menu() has a scene to search only once
  // this first frame has run.
  MainMenuScene() {
    install_game(rt);
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load("MainMenu");
    rt.frame(kFrame);
  }
  menuController& menu() {
    return *rt.scenes().current()->find("MenuController")->get_component<menuController>();
  }
  // How far the back gate has turned from shut, in degrees.
  float gate_angle() { return glm::degrees(glm::angle(menu().BackGrill->local_rotation())); }
  // Rounds to the nearest whole frame, so 2.9 s is 174 frames; a bare cast would lose one whenever
  // the division lands just under a whole number.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
};

TEST_F(MainMenuScene, TheBackGateRestsThenEasesOpenAndShutOverThirteenSeconds) {
  run(2.9);
  EXPECT_FLOAT_EQ(gate_angle(), 0.0f);
  float last = 0.0f;
  // The fixture's frame and the 174 above put the clock at about 2.92 s, so each pass samples the
  // gate slightly before the second it names.
  for (int second = 4; second <= 8; ++second) {
    run(1.0);
    EXPECT_GT(gate_angle(), last) << "opening at " << second << " s";
    last = gate_angle();
  }
  EXPECT_GT(last, 170.0f) << "five seconds of easing bring it nearly all the way open";
  // It swings up and out, over the stalls' back.
  EXPECT_LT((menu().BackGrill->local_rotation() * glm::vec3(0, -1, 0)).z, 0.5f);
  for (int second = 9; second <= 13; ++second) {
    run(1.0);
    EXPECT_LT(gate_angle(), last) << "closing at " << second << " s";
    last = gate_angle();
  }
  EXPECT_LT(last, 10.0f);
  // Brings the count to 781 frames, just past 13 s, by which time the flag must have been cleared.
  run(0.1);
  EXPECT_FALSE(menu().closeGrill);
  last = gate_angle();
  run(2.0);
  EXPECT_FLOAT_EQ(gate_angle(), last) << "after closing the gate stays put";
}

TEST_F(MainMenuScene, TheStorePagesOpenTheirAddressesAndYesQuits) {
  menu().RateApp();
  menu().MoreGames();
  EXPECT_EQ(rt.state<HostServices>().opened_urls(),
            (std::vector<std::string>{menu().appPageUrl, menu().developerPageUrl}));
  // Read before Yes() to show that opening the pages does not itself ask to quit.
  EXPECT_FALSE(rt.state<HostServices>().quit_requested());
  menu().Yes();
  EXPECT_TRUE(rt.state<HostServices>().quit_requested());
}

}  // namespace
}  // namespace trackpaws
