/*
 * Works out the player's place in the running race and writes it, the stage and the results to
 * labels. LivePosition and ResultsSummary each own a FieldStanding, which caches the runners and
 * compares their progress when asked. StageLabel needs no standing and writes its text from the
 * mode and the preferences on activation. Labels are written through show, which skips a missing
 * one.
 */
#include "race/race_display.h"

#include <string>

#include "menu/race_mode.h"
#include "platform/core/runtime.h"
#include "platform/paths/path_mover.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "race/check_trigger.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
void show(UiText* label, const std::string& text) {
  if (label) label->text = text;
}

// Laps run so far, fractions included; lanes differ in length, so distance alone won't do.
double laps_run(const PathMover& mover) {
  const PathMovement* movement = mover.movement();
  // A runner with no movement or no path length counts as 0 laps, which also keeps the division
  // below from dividing by zero. A distance of 150 on a path of 100 gives 1.5.
  if (!movement || movement->path_length <= 0.0f) return 0.0;
  return movement->distance / movement->path_length;
}

// The tens digit is checked first because 11, 12 and 13 take "th" whatever their last digit: 11
// and 112 give "11th" and "112th", while 21 gives "21st".
std::string ordinal(int place) {
  const int tens = place % 100 / 10, units = place % 10;
  const char* suffix = tens == 1    ? "th"
                       : units == 1 ? "st"
                       : units == 2 ? "nd"
                       : units == 3 ? "rd"
                                    : "th";
  return std::to_string(place) + suffix;
}

// The player's moving runner, or none until the runners are off.
const PathMover* player_mover(const Component& from) {
  const SceneObject* player = from.runtime().scenes().find_with_tag("Player");
  const PathMover* own = player ? player->get_component<PathMover>() : nullptr;
  return own && own->has_movement() ? own : nullptr;
}

void gather_field(const Component& from, std::vector<FieldRunner>& field) {
  field.clear();
  // A counter without a PathMover is stored with a null mover, which count_field leaves out.
  for (const checkTrigger* counter : from.object().scene().find_components<checkTrigger>())
    field.push_back({counter, counter->object().get_component<PathMover>()});
}

void count_field(const std::vector<FieldRunner>& field, std::vector<const PathMover*>& counted) {
  counted.clear();
  for (const FieldRunner& runner : field) {
    if (runner.mover && runner.counter->is_active_and_enabled()) counted.push_back(runner.mover);
  }
}

// The place is one more than the number of runners strictly ahead, so equal progress shares a
// place. With 1.5 laps against 2.0, 1.5 and 0.7, the player is second of four.
Standing standing(const PathMover& own, const std::vector<const PathMover*>& counted) {
  Standing now{1, static_cast<int>(counted.size())};
  const double own_laps = laps_run(own);
  for (const PathMover* mover : counted) {
    if (mover != &own && laps_run(*mover) > own_laps) ++now.place;
  }
  return now;
}
}  // namespace

Standing FieldStanding::now(const Component& from) {
  const SceneManager::Layout layout = from.runtime().scenes().layout();
  // Must come before any use of own_: the cached pointers are used only under the layout they were
  // gathered in. Clearing own_ is enough to have the whole field gathered again.
  if (!(layout == gathered_at_)) own_ = nullptr;
  // The assignment is intended: until a moving player is found, each call looks again and gathers
  // nothing.
  if (!own_ && (own_ = player_mover(from))) {
    gather_field(from, runners_);
    gathered_at_ = layout;
    switches_ = &from.runtime().state<CounterSwitches>();
    count_field(runners_, counted_);
    counted_at_ = switches_->version;
  }
  // A player that has lost its movement gives place 0, but the field is kept for when it moves
  // again.
  if (!own_ || !own_->has_movement()) return {};
  if (switches_->version != counted_at_) {
    count_field(runners_, counted_);
    counted_at_ = switches_->version;
  }
  return standing(*own_, counted_);
}

void LivePosition::on_tick() {
  const Standing now = standing_.now(*this);
  // The label itself is compared too, so a newly assigned one gets its text even when the standing
  // has not changed.
  if (label && label == shown_on_ && now.place == shown_.place && now.runners == shown_.runners)
    return;
  shown_ = now;
  shown_on_ = label;
  show(label, now.place ? std::to_string(now.place) + " / " + std::to_string(now.runners) : "-");
}

void StageLabel::on_activated() {
  Preferences& prefs = runtime().preferences();
  const std::optional<GameMode> mode = runtime().state<RaceModeState>().raceMode;
  if (mode == GameMode::Tournament) {
    show(label, "Stage " + std::to_string(prefs.get_int(keys::Level, 0)) + " of 5");
  } else if (mode == GameMode::OneToOne) {
    show(label, "vs " + prefs.get_string(keys::EquipedOpponent));
  } else {
    show(label, "Level " + std::to_string(prefs.get_int(keys::LevelNumber, 0)) + " of 6");
  }
}

void ResultsSummary::on_tick() {
  if (!Manager) return;
  // The finish line's place once the player has crossed it; a quick race can end on its last
  // lap before that, and then the runners' standing when they stopped is the place.
  const int position =
      Manager->PositionCounter >= 1 ? Manager->PositionCounter : standing_.now(*this).place;
  show(place, position >= 1 ? ordinal(position) : "-");
  // CalculateCash sets Cash and adds it to the stored balance in one go. With totaltime 12.5 above
  // gameTime, TimeScore is 125 and Cash 625, so this reads "+625". A win that closes the
  // quick-race series or the tournament skips that step, and Cash keeps the value it had.
  show(earned, "+" + std::to_string(Manager->Cash));
  show(balance, std::to_string(runtime().preferences().get_int(keys::Cash, 0)));
}

// Only the references a scene fills in are registered; the cached standings are rebuilt while
// running.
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
