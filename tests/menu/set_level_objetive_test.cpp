// The level objective panel of the shops fixture: every level's objective, in the four labels a
// player reads, and what a level past either end of the table leaves.
#include "menu/set_level_objetive.h"

#include <string>

#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"

namespace trackpaws {
namespace {

struct Objective {
  int level;
  const char* sentence;
  const char* head_shots;
  const char* cash;
  const char* kills;
};

class LevelObjectiveTest : public ::testing::Test {
 protected:
  LevelObjectiveTest() {
    install_game(rt);
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load(register_scene_file(
        rt, std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/shops.json"));
    rt.frame(1.0 / 60);
    panel = rt.scenes().current()->object_at("/Objective")->get_component<SetLevelObjetive>();
  }

  std::string label(const std::string& name) {
    return rt.scenes().current()->object_at("/Objective/" + name)->get_component<UiText>()->text;
  }
  void expect_shown(const Objective& o) {
    EXPECT_EQ(label("Sentence"), o.sentence);
    EXPECT_EQ(label("HeadShots"), o.head_shots);
    EXPECT_EQ(label("Cash"), o.cash);
    EXPECT_EQ(label("Kills"), o.kills);
  }

  Runtime rt;
  SetLevelObjetive* panel = nullptr;
};

// Walked from the last level down, so that a row read from a neighbour shows.
TEST_F(LevelObjectiveTest, EachLevelShowsItsOwnRowOfTheTable) {
  const Objective table[] = {
      {11, "Clear the area in 120 Sec", "6", "1000", "17"},
      {10, "Clear the area in 150 Sec", "6", "600", "17"},
      {9, "Clear the area in 60 Sec", "5", "550", "11"},
      {8, "Clear the area in 120 Sec", "4", "500", "15"},
      {7, "Clear the area in 150 Sec", "3", "450", "15"},
      {6, "Clear the area in 150 Sec", "3", "400", "15"},
      {5, "Clear the area in 120 Sec", "3", "350", "12"},
      {4, "Clear the area in 90 Sec", "3", "300", "12"},
      {3, "Clear the area in 60 Sec", "3", "250", "10"},
      {2, "Clear the area in 75 Sec", "2", "200", "10"},
      {1, "Clear the area in 45 Sec", "2", "150", "8"},
      {0, "Clear the area in 30 Sec", "1", "100", "6"},
  };
  for (const Objective& row : table) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    panel->BtnLevelSelection(row.level);
    EXPECT_EQ(rt.preferences().get_int("levelNum"), row.level);
    rt.frame(1.0 / 60);
    expect_shown(row);
  }
}

// Past either end the panel keeps the last level's objective, but stores the choice.
TEST_F(LevelObjectiveTest, ALevelPastTheTableKeepsTheLastObjective) {
  for (const int first : {0, 11}) {
    for (const int past : {12, -1}) {
      SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(past));
      panel->BtnLevelSelection(first);
      rt.frame(1.0 / 60);
      const Objective shown{
          first, first == 0 ? "Clear the area in 30 Sec" : "Clear the area in 120 Sec",
          first == 0 ? "1" : "6", first == 0 ? "100" : "1000", first == 0 ? "6" : "17"};
      panel->BtnLevelSelection(past);
      rt.frame(1.0 / 60);
      EXPECT_EQ(rt.preferences().get_int("levelNum"), past);
      expect_shown(shown);
    }
  }
}

}  // namespace
}  // namespace trackpaws
