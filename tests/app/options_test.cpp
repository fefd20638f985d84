// Tests of the command line's options and their errors.
#include "app/options/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

Options parse(std::vector<std::string_view> args) {
  return parse_options(args);
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
  const Options o = parse({"--headless", "--script", "race.txt", "--preferences=:memory:", "--seed",
                           "42", "--dt=0.02", "--scenes", "levels"});
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.script, "race.txt");
  EXPECT_EQ(o.preferences, ":memory:");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dt, 0.02);
  EXPECT_EQ(o.scenes, std::filesystem::path("levels"));

  const Options defaults = parse({});
  EXPECT_FALSE(defaults.headless);
  EXPECT_EQ(defaults.seed, 1u);
  EXPECT_EQ(defaults.dt, 1.0 / 60.0);
  EXPECT_FALSE(defaults.script || defaults.preferences || defaults.scenes);
  EXPECT_TRUE(parse({"-h"}).help);

  const Options race = parse({"--autoplay", "--mode", "One-To-One", "--level=3", "--runner",
                              "WhiteTiger", "--opponent", "Tabby", "--tap-rate", "2.5"});
  EXPECT_TRUE(race.autoplay);
  EXPECT_EQ(race.race.mode, GameMode::OneToOne);
  EXPECT_EQ(race.race.level, 3);
  EXPECT_EQ(race.race.runner, "WhiteTiger");
  EXPECT_EQ(race.race.opponent, "Tabby");
  EXPECT_EQ(race.tap_rate, 2.5);
  EXPECT_EQ(defaults.race.mode, GameMode::QuickRace);
  EXPECT_EQ(defaults.tap_rate, 5.0);
  EXPECT_TRUE(race.given.level && race.given.runner && race.given.opponent);
  EXPECT_FALSE(defaults.given.level || defaults.given.runner || defaults.given.opponent);

  const Options grid = parse({"--balance", "--tap-rates", "0,1.5,4", "--seeds", "3", "--threads",
                              "2", "--out", "docs", "--season", "5"});
  EXPECT_TRUE(grid.balance);
  EXPECT_EQ(grid.balance_rates, (std::vector<double>{0, 1.5, 4}));
  EXPECT_EQ(grid.balance_seeds, 3);
  EXPECT_EQ(grid.threads, 2u);
  EXPECT_EQ(grid.out, std::filesystem::path("docs"));
  EXPECT_EQ(grid.season, 5);

  const Options ads =
      parse({"--ad-network", "interstitial:fill=0.5,latency=2", "--ad-network=all:user=player"});
  ASSERT_EQ(ads.ad_network.size(), 3u);
  EXPECT_EQ(ads.ad_network[1].key, "latency");
  EXPECT_EQ(ads.ad_network[2].kind, "all");
}

TEST(Options, BadArgumentsNameWhatIsWrong) {
  const struct {
    std::vector<std::string_view> args;
    const char* message;
  } cases[] = {
      {{"--window"}, "unknown option \"--window\" (see --help)"},
      {{"race.txt"}, "unexpected argument \"race.txt\" (see --help)"},
      {{"--script"}, "--script needs a value"},
      {{"--script="}, "--script needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--seed", "-3"}, "--seed: expected a whole number from 0 up, got \"-3\""},
      {{"--dt", "fast"}, "--dt: expected a frame time in seconds from 0.001 to 1, got \"fast\""},
      {{"--dt", "0"}, "--dt: expected a frame time in seconds from 0.001 to 1, got 0"},
      {{"--dt", "1e-300"}, "--dt: expected a frame time in seconds from 0.001 to 1, got 1e-300"},
      {{"--dt", "1e10"}, "--dt: expected a frame time in seconds from 0.001 to 1, got 1e10"},
      {{"--dt", "1.001"}, "--dt: expected a frame time in seconds from 0.001 to 1, got 1.001"},
      {{"--mode", "Sprint"}, "--mode: expected QuickRace, Tournament or One-To-One, got Sprint"},
      {{"--level", "0"}, "--level: expected a level from 1 up, got 0"},
      {{"--tap-rate", "-1"}, "--tap-rate: expected taps per second from 0 to 1000, got -1"},
      {{"--tap-rates", "2,1"}, "--tap-rates: expected rising tap rates, got 2,1"},
      {{"--tap-rates", "1,,2"}, "--tap-rates: expected taps per second, 0 or more, got \"\""},
      {{"--seeds", "0"}, "--seeds: expected 1 seed or more, got 0"},
      {{"--season", "0"}, "--season: expected 1 race or more, got 0"},
      {{"--ad-network", "interstitial"},
       "--ad-network: expected KIND:key=value,..., got \"interstitial\""},
      {{"--ad-network", "rewarded:fill=2"},
       "--ad-network: fill: expected a share from 0 to 1, got \"2\""},
  };
  for (const auto& c : cases) {
    try {
      parse(c.args);
      ADD_FAILURE() << "accepted " << c.args.front();
    } catch (const OptionError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Options, PreferencesComeFromTheOptionThenTheEnvironmentThenTheDefault) {
  Options given;
  given.preferences = "mine.db";
  EXPECT_EQ(preferences_file(given, "env.db"), std::filesystem::path("mine.db"));
  EXPECT_EQ(preferences_file(Options{}, "env.db"), std::filesystem::path("env.db"));
  EXPECT_EQ(preferences_file(Options{}, nullptr), Preferences::default_path());
  EXPECT_EQ(preferences_file(Options{}, ""), Preferences::default_path());

  Options in_memory;
  in_memory.preferences = ":memory:";
  EXPECT_EQ(preferences_file(in_memory, "env.db"), std::nullopt);
  EXPECT_EQ(preferences_file(Options{}, ":memory:"), std::nullopt);
}

}  // namespace
}  // namespace trackpaws
