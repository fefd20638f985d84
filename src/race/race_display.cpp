#include "race/race_display.h"

#include <string>

#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/paths/path_mover.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "progress/preference_keys.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"

namespace trackpaws {

namespace {
void show(UiText* label, const std::string& text) {
  if (label) label->text = text;
}

// Laps run so far, fractions included; lanes differ in length, so distance alone won't do.
double laps_run(const PathMover& mover) {
  const PathMovement* movement = mover.movement();
  if (!movement || movement->path_length <= 0.0f) return 0.0;
  return movement->distance / movement->path_length;
}

std::string ordinal(int place) {
  const int tens = place % 100 / 10, units = place % 10;
  const char* suffix = tens == 1    ? "th"
                       : units == 1 ? "st"
                       : units == 2 ? "nd"
                       : units == 3 ? "rd"
                                    : "th";
  return std::to_string(place) + suffix;
}
}  // namespace

void LivePosition::on_tick() {
  const SceneObject* player = runtime().scenes().find_with_tag("Player");
  const PathMover* own = player ? player->get_component<PathMover>() : nullptr;
  if (!own || !own->has_movement()) return show(label, "-");
  int runners = 0, ahead = 0;
  for (const checkTrigger* runner : object().scene().find_components<checkTrigger>()) {
    const PathMover* mover = runner->object().get_component<PathMover>();
    if (!mover || !runner->is_active_and_enabled()) continue;
    ++runners;
    if (mover != own && laps_run(*mover) > laps_run(*own)) ++ahead;
  }
  show(label, std::to_string(ahead + 1) + " / " + std::to_string(runners));
}

void StageLabel::on_activated() {
  Preferences& prefs = runtime().preferences();
  const std::string& mode = runtime().state<RaceModeState>().raceMode;
  if (mode == race_modes::Tournament) {
    show(label, "Stage " + std::to_string(prefs.get_int(keys::Level, 0)) + " of 5");
  } else if (mode == race_modes::OneToOne) {
    show(label, "vs " + prefs.get_string(keys::EquipedOpponent));
  } else {
    show(label, "Level " + std::to_string(prefs.get_int(keys::LevelNumber, 0)) + " of 6");
  }
}

void ResultsSummary::on_tick() {
  if (!Manager) return;
  const int position = Manager->PositionCounter;
  show(place, position >= 1 ? ordinal(position) : "-");
  show(earned, "+" + std::to_string(Manager->Cash));
  show(balance, std::to_string(runtime().preferences().get_int(keys::Cash, 0)));
}

void install_race_display(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<LivePosition>("LivePosition").field("label", &LivePosition::label);
  registry.add<StageLabel>("StageLabel").field("label", &StageLabel::label);
  registry.add<ResultsSummary>("ResultsSummary")
      .field("Manager", &ResultsSummary::Manager)
      .field("place", &ResultsSummary::place)
      .field("earned", &ResultsSummary::earned)
      .field("balance", &ResultsSummary::balance);
}

}  // namespace trackpaws
