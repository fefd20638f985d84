/*
 * Sets up a runtime by running the platform's installer and then those of the game's parts on it,
 * and checks that the scenes the game flow needs are there.
 */
#include "game.h"

#include "ads/ad_manager.h"
#include "audio/audio.h"
#include "menu/menu.h"
#include "menu/shops.h"
#include "platform/core/runtime.h"
#include "platform/platform.h"
#include "progress/progress.h"
#include "race/level_setup.h"
#include "race/race.h"
#include "racers/racers.h"
#include "racers/ride_and_props.h"

namespace trackpaws {

void install_game(Runtime& runtime) {
  install_platform(runtime);
  install_race(runtime);
  install_racers(runtime);
  install_level_setup(runtime);
  install_ride_and_props(runtime);
  install_progress(runtime);
  install_audio(runtime);
  install_menu(runtime);
  install_shops(runtime);
  install_ads(runtime);
}

std::optional<std::string> missing_flow_scene(Runtime& runtime) {
  // Goes in order of play: with both MainMenu and GamePlay absent, MainMenu is returned.
  for (const char* scene : {"loading", "MainMenu", "GamePlay"}) {
    if (!runtime.scenes().has_scene(scene)) return scene;
  }
  return std::nullopt;
}

}  // namespace trackpaws
