#pragma once

#include <iosfwd>
#include <optional>

#include "app/bots/field_watch.h"
#include "app/options/options.h"

namespace trackpaws {

class Runtime;

// Prints the result line of every race the player plays through the menus, once it is
// decided, as `trackpaws --headless --autoplay` prints its bot's: the page's readers (its
// tests) see how the race went. Call after every frame.
class RaceReport {
 public:
  explicit RaceReport(std::ostream& out) : out_(out) {}
  void after_frame(Runtime& runtime);

 private:
  // The race as it started, while its scene is open.
  struct Start {
    RaceChoice race;
    int cash = 0;
    FieldWatch field;
    bool reported = false;
  };

  std::ostream& out_;
  std::optional<Start> start_;
};

}  // namespace trackpaws
