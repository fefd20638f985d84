/*
 * Watches for a game manager after each frame, records the race when one appears and drops the
 * record when it is gone.
 */
#include "app/web/race_report.h"

#include <ostream>

#include "app/bots/autoplay.h"
#include "app/options/race_start.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

void RaceReport::after_frame(Runtime& runtime) {
  gameManager* race = find_game_manager(runtime);
  if (!race) {
    start_.reset();
    return;
  }
  if (!start_) {
    start_.emplace();
    // Read once, on the first frame that has a manager; decided_race later gets this cash, not the
    // current amount.
    start_->race = stored_race(runtime, RaceChoice{}, RaceGiven{});
    start_->cash = runtime.preferences().get_int(keys::Cash, 0);
  }
  if (start_->reported) return;
  start_->field.after_frame(*race);
  if (const auto result = decided_race(runtime, *race, start_->field, start_->cash)) {
    out_ << result_line(start_->race, *result) << std::endl;
    // The record stays while the manager does, so later frames return early instead of printing
    // the result again.
    start_->reported = true;
  }
}

}  // namespace trackpaws
