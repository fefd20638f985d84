// Tests of the balance tool on the shipped scenes.
#include "app/bots/balance.h"

#include <algorithm>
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

std::vector<BalanceCell> cells_of(const std::vector<BalanceCell>& cells, const RaceChoice& stage,
                                  const std::string& runner) {
  std::vector<BalanceCell> found;
  for (const BalanceCell& cell : cells)
    if (cell.stage.mode == stage.mode && cell.stage.level == stage.level &&
        cell.stage.runner == runner)
      found.push_back(cell);
  return found;
}

// The free dog through every stage, at the rates a thumb keeps up: a race of a field, not a time
// trial. Not tapping finishes last; the field is home inside the limit; from 2 to 7 taps a second
// the place climbs from the back to the front, and the lowest rate that wins from the front
// takes the lead from the field on the way.
TEST(BalanceTest, TheFreeRunnerRacesAFieldThatFinishesAndThePlaceFollowsTheRate) {
  const BalanceGrid grid = shipped_grid(shipped_stages(), {"Husky"});
  const std::vector<BalanceCell> cells = run_balance(grid);
  const int field[] = {5, 5, 5, 5, 5, 5, 7, 7, 5, 3, 1, 1};  // opponents of each stage
  for (std::size_t i = 0; i < grid.stages.size(); ++i) {
    const RaceChoice& stage = grid.stages[i];
    SCOPED_TRACE(stage_name(stage));
    const std::vector<BalanceCell> row = cells_of(cells, stage, "Husky");
    ASSERT_EQ(row.size(), grid.tap_rates.size());
    double place_before = field[i] + 1;
    for (const BalanceCell& cell : row) {
      if (cell.tap_rate == 0) {
        EXPECT_EQ(cell.won, 0);
        EXPECT_EQ(cell.place, field[i] + 1);
      }
      if (cell.tap_rate < 2 || cell.tap_rate > 7) continue;
      EXPECT_EQ(cell.time_over, 0) << cell.tap_rate;
      EXPECT_LT(cell.field_home, cell.time_limit) << cell.tap_rate;
      EXPECT_LE(cell.place, place_before) << cell.tap_rate;
      place_before = cell.place;
    }
    EXPECT_EQ(row[3].place, field[i] + 1) << "at 2 taps a second";  // rates 0, 0.5, 1, 2, ...
    EXPECT_EQ(row[8].place, 1) << "at 7 taps a second";
    const double lowest_rate = lowest(cells, stage, "Husky");
    EXPECT_GE(lowest_rate, 2);
    EXPECT_LE(lowest_rate, 6);
    if (field[i] == 1) continue;  // a duel of a lap or a few
    // The first rate that wins from the front comes from behind: the field led first.
    const auto first_win = std::find_if(row.begin(), row.end(), [](const BalanceCell& cell) {
      return cell.won == cell.races && cell.place == 1;
    });
    ASSERT_NE(first_win, row.end());
    EXPECT_GE(first_win->lead_changes, 1) << first_win->tap_rate;
  }
}

// Each tournament stage asks at least the rate of the one before, and the last a good deal more
// than the first.
TEST(BalanceTest, TournamentStagesAskMoreStageByStage) {
  std::vector<RaceChoice> stages;
  for (int level = 1; level <= 5; ++level)
    stages.push_back(stage_of(GameMode::Tournament, level));
  BalanceGrid grid = shipped_grid(stages, {"Husky", "Tabby"});
  grid.tap_rates = {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 8};
  const std::vector<BalanceCell> cells = run_balance(grid);
  for (const std::string& runner : grid.runners) {
    SCOPED_TRACE(runner);
    for (std::size_t i = 1; i < stages.size(); ++i)
      EXPECT_GE(lowest(cells, stages[i], runner), lowest(cells, stages[i - 1], runner)) << i + 1;
    EXPECT_GE(lowest(cells, stages[4], runner), lowest(cells, stages[0], runner) + 2);
  }
}

// Every runner wins every stage at a rate a thumb keeps up, and at those rates nobody laps
// anybody, so every crossing of the open line is a finish in race order; what a runner costs
// shows: each kind's bought runner wins the last stages at a lower rate than its free one, and
// the Greyhound, the last to buy, wins them at the lowest.
TEST(BalanceTest, NoRunnerIsDeadAndBoughtRunnersWinAtLowerRates) {
  const RaceChoice last_stages[] = {stage_of(GameMode::Tournament, 4),
                                    stage_of(GameMode::Tournament, 5)};
  BalanceGrid grid = shipped_grid(shipped_stages(), {"Husky", "Beagle", "Greyhound", "Tabby",
                                                     "Siamese", "WhiteTiger", "Cheetah", "Rabbit"});
  grid.tap_rates = {0, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 8};
  const std::vector<BalanceCell> cells = run_balance(grid);
  for (const RaceChoice& stage : grid.stages)
    for (const std::string& runner : grid.runners) {
      SCOPED_TRACE(stage_name(stage) + ": " + runner);
      EXPECT_GT(lowest(cells, stage, runner), 0);
      EXPECT_LE(lowest(cells, stage, runner), 6);
      for (const BalanceCell& cell : cells_of(cells, stage, runner)) {
        if (cell.tap_rate < 2 || cell.tap_rate > 7) continue;
        EXPECT_EQ(cell.lapped, 0) << cell.tap_rate;
      }
    }
  const std::pair<std::string, std::string> kinds[] = {
      {"Husky", "Beagle"}, {"Tabby", "Siamese"}, {"Cheetah", "WhiteTiger"}};
  for (const RaceChoice& stage : last_stages) {
    SCOPED_TRACE(stage_name(stage));
    for (const auto& [free_one, bought] : kinds)
      EXPECT_LT(lowest(cells, stage, bought), lowest(cells, stage, free_one)) << bought;
    for (const std::string& runner : grid.runners) {
      if (runner == "Greyhound") continue;
      EXPECT_LT(lowest(cells, stage, "Greyhound"), lowest(cells, stage, runner)) << runner;
    }
  }
}

TEST(BalanceTest, TheTableNamesEveryRunnerAndTheLowestRateOfEachStage) {
  BalanceGrid grid = shipped_grid({stage_of(GameMode::OneToOne, 1)}, {"Husky", "Rabbit"});
  grid.tap_rates = {0, 4.5, 5};
  std::ostringstream table;
  write_balance_table(table, grid, run_balance(grid, 2));
  EXPECT_THAT(table.str(), HasSubstr("| Stage | Husky | Rabbit |\n"));
  EXPECT_THAT(table.str(), HasSubstr("| One-To-One | 4.5 | 4.5 |\n"));
  EXPECT_THAT(table.str(), HasSubstr("| One-To-One | Husky | 0 | 0/1 | 0 | 2.0 |"));
  EXPECT_THAT(table.str(), HasSubstr("| One-To-One | Husky | 5 | 1/1 | 0 | 1.0 |"));
}

}  // namespace
}  // namespace trackpaws
