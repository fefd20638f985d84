/*
 * Follows a running race frame by frame to measure its spread, the player's place, the projected
 * finish of the last opponent, lead changes and a digest of the motion. after_frame does nothing
 * until the race has started, then fixes the list of runners once and updates the figures from
 * their laps. The digest depends on the order of that list and on the number of frames folded.
 */
#include "app/bots/field_watch.h"

#include <algorithm>
#include <cstring>

#include "platform/core/scene_object.h"
#include "platform/paths/path_mover.h"
#include "race/game_manager.h"

namespace trackpaws {

namespace {
// A new leader counts once it is this many laps clear: runners side by side trade places by
// a hair from frame to frame without anybody having taken the lead.
constexpr double kClearLead = 0.01;

// Laps as a fraction: a distance of 150 on a path of 100 is 1.5. A mover without movement or path
// length counts as 0, which also avoids dividing by zero.
double laps_run(const PathMover& mover) {
  const PathMovement* movement = mover.movement();
  if (!movement || movement->path_length <= 0.0f) return 0.0;
  return movement->distance / movement->path_length;
}

// The runners: every mover of the race on an active object.
std::vector<const PathMover*> runners_of(const gameManager& race) {
  std::vector<const PathMover*> runners;
  for (const PathMover* mover : race.activeSplines)
    if (mover && mover->object().active_in_hierarchy()) runners.push_back(mover);
  return runners;
}

// FNV-1a over the bytes of `value`.
template <class T>
void fold(std::uint64_t& digest, T value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  for (const unsigned char byte : bytes)
    digest = (digest ^ byte) * 1099511628211ull;
}

bool is_player(const PathMover& mover) {
  return mover.object().tag() == "Player";
}
}  // namespace

void FieldWatch::after_frame(const gameManager& race) {
  if (!race.gameStart) return;
  if (runners_.empty()) runners_ = runners_of(race);
  if (runners_.empty()) return;
  for (const PathMover* runner : runners_) {
    const glm::vec3 at = runner->object().position();
    for (int axis = 0; axis < 3; ++axis)
      fold(digest_, at[axis]);
    fold(digest_, laps_run(*runner));
  }
  ++digest_frames_;
  const auto by_laps = [](const PathMover* a, const PathMover* b) {
    return laps_run(*a) < laps_run(*b);
  };
  const auto [last, first] = std::minmax_element(runners_.begin(), runners_.end(), by_laps);
  spread_ = laps_run(**first) - laps_run(**last);
  const auto player = std::find_if(runners_.begin(), runners_.end(),
                                   [](const PathMover* runner) { return is_player(*runner); });
  if (player != runners_.end()) {
    const double player_laps = laps_run(**player);
    // Counts runners strictly ahead, so ties share the better place: at 2.0, 1.5 and 1.5 laps, a
    // player on 1.5 is 2nd.
    place_ = 1 + static_cast<int>(std::count_if(runners_.begin(), runners_.end(),
                                                [player_laps](const PathMover* runner) {
                                                  return laps_run(*runner) > player_laps;
                                                }));
  }
  const double clock = race.totaltime - race.gameTime;
  if (clock > 0.0) {
    double slowest = 0.0;
    // Projects each opponent's average pace over the full distance: 2 of 3 laps in 40 s gives 60
    // s. The 1e-6 floor keeps a runner still at 0 laps from dividing by zero.
    for (const PathMover* runner : runners_)
      if (!is_player(*runner))
        slowest = std::max(slowest, race.TargetLaps * clock / std::max(laps_run(*runner), 1e-6));
    field_home_ = slowest;
  }
  if (!leader_) {
    // The first clear leader is recorded without counting as a change.
    if (spread_ > kClearLead) leader_ = *first;
    return;
  }
  if (*first != leader_ && laps_run(**first) > laps_run(*leader_) + kClearLead) {
    leader_ = *first;
    ++lead_changes_;
  }
}

}  // namespace trackpaws
