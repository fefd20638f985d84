#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/options.h"

namespace trackpaws {

class Runtime;
class gameManager;

// The race of `options.race`, as a bot plays it: stored as the menu would have stored it and
// loaded; after each frame, `outcome` gives the result line of run_autoplay once it is decided.
class AutoplayRace {
 public:
  AutoplayRace(Runtime& runtime, const Options& options);

  std::optional<std::string> outcome();
  // Whether the race scene has its controller, once it has loaded.
  bool has_controller() const { return race_ != nullptr; }

 private:
  Runtime& runtime_;
  const Options& options_;
  int cash_before_;
  gameManager* race_ = nullptr;
};

// Plays one race of `options.race` with a bot that taps as a phone player would, then prints
//   race: mode=M level=N runner=R result=won|lost position=P laps=L/T time-used=S cash=A->B
// Returns 0 once the race is decided, 1 when it is not decided within an hour of game time.
int run_autoplay(Runtime& runtime, const Options& options, std::ostream& out);

}  // namespace trackpaws
