/*
 * Shows the objective of the chosen level from a fixed table. BtnLevelSelection() only records the
 * number, in the component and in the preferences; SetObjective(), run on every tick, looks it up
 * and rewrites the labels, so a choice appears with the next tick and the blanks from on_start()
 * last no longer than that.
 */
#include "menu/set_level_objetive.h"

#include <iterator>

#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "platform/ui/number_text.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

struct LevelObjective {
  int head_shots;
  int cash;
  int kills;
  float seconds;
};

// The objective of each level, index = level number.
constexpr LevelObjective kLevels[] = {
    {1, 100, 6, 30},   {2, 150, 8, 45},   {2, 200, 10, 75},  {3, 250, 10, 60},
    {3, 300, 12, 90},  {3, 350, 12, 120}, {3, 400, 15, 150}, {3, 450, 15, 150},
    {4, 500, 15, 120}, {5, 550, 11, 60},  {6, 600, 17, 150}, {6, 1000, 17, 120},
};

}  // namespace

void SetLevelObjetive::on_start() {
  ObjTag = " ";
  for (UiText* label : {ObjTagTxt, headShotTxt, LevelCashTxt, totalKillText})
    set_text(label, " ");
}

void SetLevelObjetive::BtnLevelSelection(int levelNumber) {
  curLevelnum = levelNumber;
  runtime().preferences().set_int(keys::LevelNum, levelNumber);
}

// A level outside the table keeps the counts of the last level shown.
void SetLevelObjetive::SetObjective() {
  // The table has 12 rows, so 0 to 11 pass. Level 4 gives 3 head shots, 300 cash, 12 kills and 90
  // seconds.
  if (curLevelnum >= 0 && curLevelnum < static_cast<int>(std::size(kLevels))) {
    const LevelObjective& level = kLevels[curLevelnum];
    headShot = level.head_shots;
    levelCash = level.cash;
    totalKillZombies = level.kills;
    gameTime = level.seconds;
  }
  ObjTag = "Clear the area in " + number_text(gameTime) + " Sec";
  set_text(ObjTagTxt, ObjTag);
  set_text(headShotTxt, std::to_string(headShot));
  set_text(LevelCashTxt, std::to_string(levelCash));
  set_text(totalKillText, std::to_string(totalKillZombies));
}

}  // namespace trackpaws
