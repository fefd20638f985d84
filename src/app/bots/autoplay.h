#pragma once

// The autoplay bot: one race played to its result line.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/bots/field_watch.h"
#include "app/bots/tap_bot.h"
#include "app/options/options.h"

namespace trackpaws {

class Runtime;
class gameManager;

// How a decided race went, as the result line and the balance table report it.
struct RaceResult {
  bool won = false;
  bool time_over = false;
  int position = 0;
  int laps = 0;
  int target_laps = 0;
  double time_used = 0.0;  // seconds of the race clock
  int cash_before = 0;
  int cash_after = 0;
  double time_limit = 0.0;  // seconds the race allowed
  // How the field ran (FieldWatch): when its last opponent crosses at the pace it kept, the laps
  // between first and last when the race was decided, and the times the lead changed hands.
  int field = 0;  // runners, the player included
  double field_home = 0.0;
  double spread = 0.0;
  int lead_changes = 0;
  // FieldWatch's digest of the runners, and the frames it folds.
  std::uint64_t digest = 0;
  long digest_frames = 0;
};

// The result line of a race of `race`, as run_autoplay prints it (below).
std::string result_line(const RaceChoice& race, const RaceResult& result);
// The digest line --digest prints after it:  race digest: frames=F runners=<16 hex digits>
std::string digest_line(const RaceResult& result);
// How `race` went once it is decided, as `field` saw it run, the player having had
// `cash_before` at its start.
std::optional<RaceResult> decided_race(Runtime& runtime, const gameManager& race,
                                       const FieldWatch& field, int cash_before);

// The race of `options.race`, as a bot plays it: stored as the menu would have stored it and
// loaded; after each frame, `result` tells how it went once it is decided, and `outcome` gives
// its result line.
class AutoplayRace {
 public:
  AutoplayRace(Runtime& runtime, const Options& options);

  // Call once after every frame: it also watches the field.
  std::optional<RaceResult> result();
  std::optional<std::string> outcome();
  // Presses the intro's skip button once it shows, as an impatient player does.
  void skip_intro();
  // Whether the race scene has its controller, once it has loaded.
  bool has_controller() const { return race_ != nullptr; }

 private:
  Runtime& runtime_;
  const Options& options_;
  int cash_before_;
  gameManager* race_ = nullptr;
  FieldWatch field_;
};

// The runners the game sells, in shop order, as the race scene names its player models.
std::vector<std::string> runner_names(const gameManager& race);

// Once the race scene has loaded: why `race` names a runner or opponent it has no model of (with
// a near miss or the names the game sells), or nothing when both are raced.
std::optional<std::string> unknown_runner(Runtime& runtime, const RaceChoice& race);

// Plays the race of `options.race` to its decision with a bot tapping at `options.tap_rate`
// with `jitter` (see TapBot), skipping the intro; nothing when undecided within an hour of play.
std::optional<RaceResult> play_race(Runtime& runtime, const Options& options, double jitter);

// run_autoplay a frame at a time, for hosts whose display calls them back each frame.
class AutoplayRun {
 public:
  AutoplayRun(Runtime& runtime, const Options& chosen, std::ostream& out);
  // Plays one frame; once the run is over, its exit status as run_autoplay returns it.
  std::optional<int> frame();

 private:
  static Options with_stored_race(Runtime& runtime, const Options& chosen);

  Runtime& runtime_;
  Options options_;
  std::ostream& out_;
  std::string runner_before_, opponent_before_;
  std::optional<AutoplayRace> race_;
  std::optional<TapBot> bot_;
  double played_ = 0.0;
};

// Plays one race of `options.race` with a bot that taps as a phone player would, then prints
//   race: mode=M level=N runner=R result=won|lost position=P laps=L/T time-used=S cash=A->B
// and, with --digest, the digest line.
// Returns 0 once the race is decided, 1 when it is not decided within an hour of game time.
int run_autoplay(Runtime& runtime, const Options& options, std::ostream& out);

}  // namespace trackpaws
