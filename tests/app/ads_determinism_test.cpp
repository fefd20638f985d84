// Tests that the same script and seed give the same ad events.
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/headless/headless.h"

namespace trackpaws {
namespace {

// A minute of the ads' test panel on a network that fills half its loads and fails a third of
// its shows, the buttons pressed again and again.
constexpr const char* kScript = R"(ad-network all:fill=0.5,latency=0.7
ad-network rewarded:show-failure=0.3,length=4
load DemoCalling
seconds 3
press @/Canvas/ShowBannerButton
press @/Canvas/InterstitialButton
seconds 7
press @/Canvas/RewardedButton
seconds 5
press @/Canvas/RewardedButton
seconds 12
press @/Canvas/InterstitialButton
seconds 30
)";

std::string run(std::uint64_t seed) {
  Options options;
  options.headless = true;
  options.script = "-";
  options.preferences = ":memory:";
  options.seed = seed;
  std::istringstream in(kScript);
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), 0) << out.str() << err.str();
  return out.str();
}

TEST(AdsDeterminismTest, TheSameScriptAndSeedGiveTheSameLogLineForLine) {
  const std::string first = run(3);
  EXPECT_THAT(first, ::testing::HasSubstr("HandleFailedToReceiveAd event received"));
  for (int again = 0; again < 3; ++again)
    EXPECT_EQ(run(3), first);
  EXPECT_NE(run(4), first);
}

}  // namespace
}  // namespace trackpaws
