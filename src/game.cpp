#include "game.h"

#include "audio/audio.h"
#include "menu/menu.h"
#include "platform/core/runtime.h"
#include "platform/platform.h"
#include "progress/progress.h"
#include "race/race.h"
#include "racers/racers.h"

namespace trackpaws {

void install_game(Runtime& runtime) {
  install_platform(runtime);
  install_race(runtime);
  install_racers(runtime);
  install_progress(runtime);
  install_audio(runtime);
  install_menu(runtime);
}

}  // namespace trackpaws
