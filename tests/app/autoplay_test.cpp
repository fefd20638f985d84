#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/headless.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// One whole race of the game's own scenes, played by the bot, as `--headless --autoplay` runs it.
std::string autoplay(double tap_rate, std::uint64_t seed = 1, std::string mode = "QuickRace") {
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = ":memory:";
  options.tap_rate = tap_rate;
  options.seed = seed;
  options.race.mode = std::move(mode);
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), 0) << out.str() << err.str();
  return out.str();
}

TEST(AutoplayTest, TappingAtFiveAQuickRaceIsWonAndNotTappingLosesIt) {
  const std::string tapped = autoplay(5.0);
  EXPECT_THAT(tapped, MatchesRegex("race: mode=QuickRace level=1 runner=Husky result=won "
                                   "position=[1-6] laps=1/1 time-used=[0-9]+\\.[0-9] "
                                   "cash=1000->[0-9]+\n"));
  EXPECT_THAT(autoplay(0.0), MatchesRegex("race: mode=QuickRace level=1 runner=Husky result=lost "
                                          "position=[0-9] laps=0/1 time-used=[0-9]+\\.[0-9] "
                                          "cash=1000->1000\n"));
}

TEST(AutoplayTest, TheWinPaysTheTimeScoreOnTopOfFiveHundred) {
  const std::string line = autoplay(5.0);
  const double used = std::stod(line.substr(line.find("time-used=") + 10));
  const int after = std::stoi(line.substr(line.find("->") + 2));
  // Cash is 500 plus the tenths of a second used, cut: within one of the printed time's tenths.
  EXPECT_NEAR(after - 1000 - 500, used * 10, 1.0);
}

TEST(AutoplayTest, TheSameSeedPlaysTheSameRace) {
  EXPECT_EQ(autoplay(5.0, 7), autoplay(5.0, 7));
  EXPECT_THAT(autoplay(3.0, 7, "One-To-One"), HasSubstr("mode=One-To-One"));
}

}  // namespace
}  // namespace trackpaws
