// The balance tool's races run side by side on threads, sharing the race scene's parsed files and
// nothing else: each race comes out as it does alone.

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/bots/balance.h"

namespace trackpaws {
namespace {

TEST(BalanceThreads, RacesOnManyThreadsComeOutAsOnOne) {
  BalanceGrid grid;
  grid.scenes = TRACKPAWS_SCENES_DIR;
  grid.stages = {stage_of(GameMode::QuickRace, 1), stage_of(GameMode::OneToOne, 1)};
  grid.runners = {"Husky"};
  grid.tap_rates = {0, 6};
  grid.seeds = 1;

  const std::vector<BalanceCell> alone = run_balance(grid, 1);
  const std::vector<BalanceCell> together = run_balance(grid, 4);
  ASSERT_EQ(together.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    SCOPED_TRACE(stage_name(alone[i].stage) + " at " + std::to_string(alone[i].tap_rate));
    EXPECT_EQ(together[i].won, alone[i].won);
    EXPECT_EQ(together[i].time_over, alone[i].time_over);
    EXPECT_EQ(together[i].time_used, alone[i].time_used);
    EXPECT_EQ(together[i].cash, alone[i].cash);
  }
  // The grid is not all of one outcome, so the comparison means something.
  EXPECT_EQ(alone[0].won, 0);
  EXPECT_EQ(alone[1].won, 1);
}

TEST(BalanceThreads, ThreadsAskedForAreCappedByTheRacesAndTheCores) {
  const unsigned cores = balance_threads(0, 1'000'000);
  ASSERT_GE(cores, 1u);
  struct Case {
    unsigned asked;
    std::size_t races;
    unsigned used;
  };
  for (const Case& c : {Case{40'000, 1'000'000, cores}, Case{40'000, 1, 1}, Case{1, 50, 1},
                        Case{0, 1, 1}, Case{0, 0, 1}, Case{UINT_MAX, 3, std::min(cores, 3u)}}) {
    SCOPED_TRACE(std::to_string(c.asked) + " threads for " + std::to_string(c.races) + " races");
    EXPECT_EQ(balance_threads(c.asked, c.races), c.used);
  }
}

TEST(BalanceThreads, AutoplayWithBalanceIsRefusedNotIgnored) {
  Options options;
  options.headless = options.balance = options.autoplay = true;
  std::ostringstream out, err;
  EXPECT_EQ(run_balance_command(options, out, err), 2);
  EXPECT_EQ(err.str(), "trackpaws: --balance plays its own races: give it without --autoplay\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace trackpaws
