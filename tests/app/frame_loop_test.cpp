// Tests of the window's frame loop at several display rates.
#include "app/frame_loop.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bots/autoplay.h"
#include "app/bots/tap_bot.h"
#include "app/headless/headless.h"
#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {
namespace {

// Plays one seeded autoplay race twice, through run_headless and through the window's frame loop
// on a simulated display, and compares the two outcome texts. Both paths take the same Options, so
// seed, dt and tap rate agree and just the pacing differs. A second test feeds FramePacer display
// times directly and checks the game steps it grants.
Options race_options() {
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = std::string(kInMemoryPreferences);
  options.seed = 3;
  return options;
}

std::string headless_outcome(const Options& options) {
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), 0) << out.str() << err.str();
  return out.str();
}

// The same race, played by the same bot through the window's frame loop on a display showing
// `display_rate` frames a second, with a clock that moves one displayed frame per poll.
std::string window_outcome(const Options& options, double display_rate) {
  Runtime runtime(runtime_options(options));
  install_game(runtime);
  register_scene_folder(runtime, *scenes_folder(options));
  AutoplayRace race(runtime, options);
  TapBot bot(runtime, options.tap_rate);
  FramePacer pacer(options.dt, kMaxStepsPerDisplayFrame);
  long displayed = 0;
  std::optional<std::string> line;
  // The first outcome is kept, since one displayed frame may run several steps after the race is
  // decided. The bound on polls ends a race that is never decided, which then reads "not decided".
  run_frame_loop(runtime, pacer,
                 {.poll = [&] { return ++displayed < 1000000; },
                  .clock = [&] { return static_cast<double>(displayed) / display_rate; },
                  .before_step = [&] { bot.before_frame(); },
                  .after_step = [&] { line = line ? line : race.outcome(); },
                  .present = [&] { return !line.has_value(); }});
  return line.value_or("not decided") + "\n";
}

TEST(FrameLoop, TheWindowPlaysTheHeadlessRaceAtAnyDisplayRate) {
  const Options options = race_options();
  const std::string headless = headless_outcome(options);
  ASSERT_NE(headless.find("result="), std::string::npos) << headless;
  // With dt at 1/60, 30 Hz owes two steps a frame, 144 Hz less than one, and 59.94 Hz slightly
  // more than one.
  for (const double rate : {30.0, 144.0, 59.94}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(window_outcome(options, rate), headless);
  }
}

// At 144 Hz each displayed frame adds 60/144, about 0.417 of a step: the sum passes 1 on the third
// frame (1.25), leaves 0.25, and passes it again on the fifth (1.083). A one-second frame owes 60
// steps and gets the cap of 6.
TEST(FramePacer, PlaysTheDisplaysTimeInWholeFramesAndSlowsDownRatherThanFallBehind) {
  const struct {
    const char* what;
    double display_frame;
    std::vector<int> steps;
  } cases[] = {
      {"a 60 Hz display plays one frame each", 1.0 / 60, {1, 1, 1, 1}},
      {"a 30 Hz display plays two", 1.0 / 30, {2, 2, 2, 2}},
      {"a 144 Hz display plays 5 frames in 12", 1.0 / 144, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
      {"a stall of a second plays the cap and drops the rest", 1.0, {6, 6, 6}},
      {"a clock going back plays nothing", -1.0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer(1.0 / 60, 6);
    std::vector<int> steps;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      steps.push_back(pacer.steps_for(c.display_frame));
    EXPECT_EQ(steps, c.steps);
  }
}

}  // namespace
}  // namespace trackpaws
