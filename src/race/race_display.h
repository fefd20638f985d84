#pragma once

// The HUD's own labels: live position, the field's standings, the stage and the results.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace trackpaws {

class PathMover;
class Runtime;
class UiText;
class checkTrigger;
class gameManager;
struct CounterSwitches;

// What the HUD tells the player beyond the race's own labels; they only show the race's state
// and change none of it.

// A runner of the field: its lap counter and its movement.
struct FieldRunner {
  const checkTrigger* counter = nullptr;
  const PathMover* mover = nullptr;
};

// The player's place among the runners on the track and the field's size; place 0 until the
// runners are off.
struct Standing {
  int place = 0;
  int runners = 0;
};

// Works out the standing each frame from a field gathered once the runners are off and again
// only when the scene's layout changes: searching the scene for it every frame cost more than
// the rest of a headless race. Which runners' counters count is looked at again only once a
// counter was switched on or off, so a frame reads the movers alone.
class FieldStanding {
 public:
  Standing now(const Component& from);

 private:
  const PathMover* own_ = nullptr;
  std::vector<FieldRunner> runners_;
  SceneManager::Layout gathered_at_;  // the layout the field was gathered in
  const CounterSwitches* switches_ = nullptr;
  std::uint64_t counted_at_ = 0;           // the switches' version `counted_` was made at
  std::vector<const PathMover*> counted_;  // the runners whose counters count
};

// The player's place among the runners on the track this frame ("2 / 6"), by how far round its
// laps each has come, or "-" until the runners are off.
class LivePosition : public Component {
 public:
  UiText* label = nullptr;

 protected:
  void on_tick() override;

 private:
  FieldStanding standing_;
  // What the label was last given, and which label: it is written again only when that
  // changes, which is a few times a race.
  Standing shown_;
  const UiText* shown_on_ = nullptr;
};

// The race's stage under the mode: "Level 2 of 6" in a quick race, "Stage 3 of 5" in the
// tournament, "vs WhiteTiger" one to one.
class StageLabel : public Component {
 public:
  UiText* label = nullptr;

 protected:
  void on_activated() override;
};

// The won-race panel's own lines: the player's place, the cash this race earned and the
// balance it leaves, as the race's count-up reaches them.
class ResultsSummary : public Component {
 public:
  gameManager* Manager = nullptr;
  UiText* place = nullptr;
  UiText* earned = nullptr;
  UiText* balance = nullptr;

 protected:
  void on_tick() override;

 private:
  FieldStanding standing_;
};

void install_race_display(Runtime& runtime);

}  // namespace trackpaws
