// Tests of the race phase's named questions, phase by phase.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "menu/race_mode.h"
#include "race/race_fixture.h"
#include "shared/preference_keys.h"

namespace trackpaws::race_test {
namespace {

using Action = std::function<void(gameManager&)>;

// A phase of the race, reached through frames as a player reaches it, and what the race
// controller answers in it to the runner control, the counters, the bot and the pause button.
struct Phase {
  const char* name;
  GameMode mode;
  bool started;                 // the intro is skipped and the countdown run first
  std::vector<Action> actions;  // then each of these, with a frame after each
  bool decided;
  bool outcome_open;
  bool takes_runner_input;
  bool may_pause;
};

void PrintTo(const Phase& phase, std::ostream* out) {
  *out << phase.name;
}

const Action pause = [](gameManager& gm) { gm.Pause(); };
const Action resume = [](gameManager& gm) { gm.Resume(); };
const Action win = [](gameManager& gm) { gm.LevelCompleted(); };
const Action back_key = [](gameManager& gm) { gm.runtime().input().key_down(Key::Escape); };

class RacePhaseTest : public RaceFixture, public ::testing::WithParamInterface<Phase> {};

TEST_P(RacePhaseTest, AnswersWhatItsPhaseAllows) {
  const Phase& phase = GetParam();
  prefs().set_int(keys::Level, 1);  // a tournament race lets five runners past the line, no more
  load(std::string(text_of(phase.mode)));
  if (phase.started) {
    run_until(8.0);  // the skip button shows; the race starts 3.5 s after the press
    gm->SkipAnimation();
    while (!gm->gameStart)
      frames(1);
  }
  for (const Action& action : phase.actions) {
    action(*gm);
    frames(1);
  }
  EXPECT_EQ(gm->race_decided(), phase.decided);
  EXPECT_EQ(gm->outcome_open(), phase.outcome_open);
  EXPECT_EQ(gm->takes_runner_input(), phase.takes_runner_input);
  EXPECT_EQ(gm->may_pause(), phase.may_pause);
}

const Phase kPhases[] = {
    // name, mode, started, actions: decided, outcome open, runner input, may pause
    {"intro", GameMode::QuickRace, false, {}, false, true, false, false},
    {"intro with pause pressed", GameMode::QuickRace, false, {pause}, false, true, false, false},
    {"running", GameMode::QuickRace, true, {}, false, true, true, true},
    {"paused", GameMode::QuickRace, true, {pause}, false, false, false, true},
    {"paused by the back key", GameMode::QuickRace, true, {back_key}, false, false, false, true},
    {"resumed", GameMode::QuickRace, true, {pause, resume}, false, true, true, true},
    {"won", GameMode::QuickRace, true, {win}, true, false, false, false},
    {"lost at the line",
     GameMode::QuickRace,
     true,
     {[](gameManager& gm) { gm.LevelFailed(); }},
     true,
     false,
     false,
     false},
    {"lost on time",
     GameMode::QuickRace,
     true,
     {[](gameManager& gm) { gm.gameTime = 0.01f; }, [](gameManager&) {}},
     true,
     false,
     false,
     false},
    {"lost on position in a tournament",
     GameMode::Tournament,
     true,
     {[](gameManager& gm) { gm.playerPosition(6); }},
     true,
     false,
     false,
     false},
    {"won, then the back key",
     GameMode::QuickRace,
     true,
     {win, back_key},
     true,
     false,
     false,
     false},
};

std::string test_name(const ::testing::TestParamInfo<Phase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Phases, RacePhaseTest, ::testing::ValuesIn(kPhases), test_name);

}  // namespace
}  // namespace trackpaws::race_test
