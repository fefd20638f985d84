// The intro, the gates, the countdown, the race start and the camera views.
#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/ui/scene_helpers.h"
#include "race/game_manager.h"
#include "shared/starting_gate.h"

namespace trackpaws {

void gameManager::OpenBackGrill() {
  swing_gate(runtime(), GrillBack, 180.0f);
}

void gameManager::CloseBackGrill() {
  swing_gate(runtime(), GrillBack, 0.0f);
}

void gameManager::OpenFrontGrill() {
  swing_gate(runtime(), GrillFront, -180.0f);
}

void gameManager::PlaySirenSound() {
  play_effect(sirenSound);
}

Routine gameManager::Counter() {
  set_active(SkipButton, false);
  set_active(hintPanel, true);
  co_await wait_seconds(8);
  set_active(SkipButton, true);
  co_await wait_seconds(22);
  if (isSkipped) co_return;  // the skip routine has taken over
  set_active(SkipButton, false);
  start_routine(start_race(true));
}

void gameManager::SkipAnimation() {
  start_routine(Skip());
}

Routine gameManager::Skip() {
  ButtonClick();
  isSkipped = true;
  to_start_view();
  set_active(SkipButton, false);
  start_routine(start_race(false));
  co_return;
}

// From the intro camera to the race's start view.
void gameManager::to_start_view() {
  if (CamViews.size() > 1) set_active(CamViews[1], true);
  set_active(animatedCamera, false);
}

// The countdown and the start, shared by the intro and the skip. Only the intro switches the
// cameras at the start: the skip switched them at the press.
Routine gameManager::start_race(bool from_intro) {
  opentheGrill = true;
  play_effect(GrillOpenSound);
  PlaySirenSound();
  countdown_ = 3;
  set_text(startCounter, std::to_string(countdown_));
  co_await wait_seconds(1);
  while (--countdown_ > 0) {
    set_text(startCounter, std::to_string(countdown_));
    co_await wait_seconds(1);
  }
  opentheGrill = false;
  SceneObject* go_label =
      TimeCounter.size() > 3 && TimeCounter[3] ? &TimeCounter[3]->object() : nullptr;
  if (startCounter) startCounter->object().set_active(false);
  set_active(go_label, true);
  co_await wait_seconds(0.5);
  gameStart = true;
  set_active(GameUI, true);
  if (from_intro) to_start_view();
  set_active(go_label, false);
  co_await wait_seconds(0.5);
  set_active(hintPanel, false);
  co_await wait_seconds(5.5);
  set_active(DogBox, false);
}

Routine gameManager::OpenAndCloseGrill() {
  return open_and_close_gate(runtime(), openGrill, closeGrill, GrillOpenSound, GrillCloseSound);
}

void gameManager::CameraSwitch() {
  ButtonClick();
  const int last = static_cast<int>(CamViews.size()) - 1;
  if (last < 1) return;  // one view has nowhere to step to
  const int from = std::clamp(CamIndex, 0, last);
  if (from == last) {
    plusCamIndex = false;
  } else if (from == 0) {
    plusCamIndex = true;
  }
  CamIndex = plusCamIndex ? from + 1 : from - 1;
  set_active(CamViews[static_cast<std::size_t>(CamIndex)], true);
  set_active(CamViews[static_cast<std::size_t>(from)], false);
}

}  // namespace trackpaws
