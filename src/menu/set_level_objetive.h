#pragma once

// SetLevelObjetive: the level objective panel.

#include <string>

#include "platform/core/component.h"

namespace trackpaws {

class UiText;

// The level objective panel: shows the objective and counts of the chosen level and stores the
// choice in "levelNum" for the race scene's level set-up.
class SetLevelObjetive : public Component {
 public:
  int headShot = 0;
  int levelCash = 0;
  int totalKillZombies = 0;
  float gameTime = 0.0f;
  std::string ObjTag;
  UiText* ObjTagTxt = nullptr;
  UiText* headShotTxt = nullptr;
  UiText* LevelCashTxt = nullptr;
  UiText* totalKillText = nullptr;

  void BtnLevelSelection(int levelNumber);
  void SetObjective();

 protected:
  void on_start() override;
  void on_tick() override { SetObjective(); }

 private:
  int curLevelnum = 0;  // a fresh panel shows level 0 whatever "levelNum" holds
};

}  // namespace trackpaws
