// Tests of the season bot.
#include "app/bots/season.h"

#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/headless/headless.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// A short season on a fresh store, as `--headless --autoplay --season 7` plays it.
std::string season(int races) {
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = ":memory:";
  options.season = races;
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), 0) << out.str() << err.str();
  return out.str();
}

// What the season says it earned and spent is what the store's cash moved by, and the runner it
// bought is the one it races next.
TEST(SeasonTest, CashEarnedLessSpentIsTheStoredChangeAndABoughtRunnerRaces) {
  const std::string out = season(13);
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(out, summary,
                                std::regex("season: 13 races, ([0-9]+) won, cash earned ([0-9]+), "
                                           "spent ([0-9]+), ([0-9]+)->([0-9]+), runners owned: "
                                           "(.*)\n")))
      << out;
  const int earned = std::stoi(summary[2]), spent = std::stoi(summary[3]);
  EXPECT_EQ(earned - spent, std::stoi(summary[5]) - std::stoi(summary[4]));
  EXPECT_EQ(std::stoi(summary[4]), 1000);
  EXPECT_EQ(spent, 6000);
  // One purchase owns its place in every shop.
  EXPECT_EQ(summary[6].str(), "Beagle, Siamese, WhiteTiger");
  EXPECT_THAT(out, HasSubstr("season: bought Beagle for 6000\nseason: level=1 runner=Beagle "
                             "result=won"));
}

// A steady player has something to want for a good while: the last tier comes after 20 to 40
// races, not after a handful.
TEST(SeasonTest, TheLastTierIsBoughtAfterTwentyToFortyRaces) {
  const std::string out = season(40);
  const std::size_t bought = out.find("season: bought Greyhound for 16000\n");
  ASSERT_NE(bought, std::string::npos) << out;
  const std::string before = out.substr(0, bought);
  int races = 0;
  for (std::size_t at = before.find("season: level="); at != std::string::npos;
       at = before.find("season: level=", at + 1))
    ++races;
  EXPECT_GE(races, 20);
  EXPECT_LE(races, 40);
}

}  // namespace
}  // namespace trackpaws
