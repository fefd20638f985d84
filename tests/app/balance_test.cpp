// Tests of the balance tool on the shipped scenes.
#include "app/bots/balance.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// The shipped scenes' grid: the stages given, every rate a player might keep up, one seed.
BalanceGrid shipped_grid(std::vector<RaceChoice> stages, std::vector<std::string> runners) {
  BalanceGrid grid;
  grid.scenes = TRACKPAWS_SCENES_DIR;
  grid.stages = std::move(stages);
  grid.runners = std::move(runners);
  grid.tap_rates = {0, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return grid;
}

double lowest(const std::vector<BalanceCell>& cells, RaceChoice stage, const std::string& runner) {
  stage.runner = runner;
  return lowest_winning_rate(cells, stage);
}

// The free dog through every stage: no tapping loses everywhere, and each quick-race level and
// tournament stage asks a higher steady rate than the one before, within a thumb's reach.
TEST(BalanceTest, EachStageAsksTheFreeRunnerAHigherRateAndNotTappingLosesEverywhere) {
  const BalanceGrid grid = shipped_grid(shipped_stages(), {"Husky"});
  const std::vector<BalanceCell> cells = run_balance(grid);
  for (const BalanceCell& cell : cells) {
    if (cell.tap_rate == 0) {
      EXPECT_EQ(cell.won, 0) << stage_name(cell.stage);
    }
  }
  double before = 0;
  for (const RaceChoice& stage : grid.stages) {
    const double rate = lowest(cells, stage, "Husky");
    SCOPED_TRACE(stage_name(stage));
    EXPECT_GT(rate, 0);
    EXPECT_LE(rate, 10);
    if (stage.mode == GameMode::Tournament && stage.level == 1) before = 0;  // a new ladder
    if (stage.mode != GameMode::OneToOne) {
      EXPECT_GT(rate, before);
    }
    before = rate;
  }
  int time_overs = 0;
  for (const BalanceCell& cell : cells)
    time_overs += cell.tap_rate > 0 ? cell.time_over : 0;
  EXPECT_GT(time_overs, 0) << "tapping too slowly never runs out of time";
}

// On the hardest stages, each kind's dearest runner wins at a lower rate than its free one.
TEST(BalanceTest, TheDearestRunnerOfEachKindWinsTheLastStagesAtALowerRate) {
  const RaceChoice last_level = stage_of(GameMode::QuickRace, 6);
  const RaceChoice last_stage = stage_of(GameMode::Tournament, 5);
  const BalanceGrid grid =
      shipped_grid({last_level, last_stage},
                   {"Husky", "Greyhound", "Tabby", "Siamese", "Cheetah", "WhiteTiger"});
  const std::vector<BalanceCell> cells = run_balance(grid);
  const std::pair<std::string, std::string> kinds[] = {
      {"Husky", "Greyhound"}, {"Tabby", "Siamese"}, {"Cheetah", "WhiteTiger"}};
  for (const RaceChoice& stage : grid.stages)
    for (const auto& [free_one, dearest] : kinds) {
      SCOPED_TRACE(stage_name(stage) + ": " + dearest);
      EXPECT_GT(lowest(cells, stage, dearest), 0);
      EXPECT_LT(lowest(cells, stage, dearest), lowest(cells, stage, free_one));
    }
}

TEST(BalanceTest, TheTableNamesEveryRunnerAndTheLowestRateOfEachStage) {
  BalanceGrid grid = shipped_grid({stage_of(GameMode::OneToOne, 1)}, {"Husky", "Rabbit"});
  grid.tap_rates = {0, 4};
  std::ostringstream table;
  write_balance_table(table, grid, run_balance(grid, 2));
  EXPECT_THAT(table.str(), HasSubstr("| Stage | Husky | Rabbit |\n"));
  EXPECT_THAT(table.str(), HasSubstr("| One-To-One | 4 | 4 |\n"));
  EXPECT_THAT(table.str(), HasSubstr("| One-To-One | Husky | 0 | 0/1 | 0 |"));
}

}  // namespace
}  // namespace trackpaws
