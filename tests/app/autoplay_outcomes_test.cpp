// Every recorded autoplay race, played again to the same summary.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless/headless.h"

namespace trackpaws {
namespace {

struct RecordedRace {
  std::string mode;
  int level = 1;
  double tap_rate = 0.0;
  std::string summary;
};

// The races recorded in autoplay_summaries.txt, one a line: mode, level, tap rate, summary.
std::vector<RecordedRace> recorded_races() {
  std::ifstream file(std::filesystem::path(TRACKPAWS_TEST_DATA) / "app" / "autoplay_summaries.txt");
  std::vector<RecordedRace> races;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    std::istringstream fields(line);
    RecordedRace race;
    fields >> race.mode >> race.level >> race.tap_rate >> std::ws;
    std::getline(fields, race.summary);
    races.push_back(race);
  }
  return races;
}

// The result line of an autoplay run, after the lines saying what it stored.
std::string race_line(const std::string& output) {
  const std::size_t at = output.rfind("race: ");
  return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
}

// Every mode and level plays to the very summary it printed before the engine got faster.
TEST(AutoplayOutcomesTest, EveryModeAndLevelEndsAsRecorded) {
  const std::vector<RecordedRace> races = recorded_races();
  ASSERT_EQ(races.size(), 51u);
  for (const RecordedRace& race : races) {
    Options options;
    options.headless = options.autoplay = true;
    options.preferences = ":memory:";
    const std::optional<GameMode> mode = race_mode_named(race.mode);
    ASSERT_TRUE(mode) << race.mode;
    options.race.mode = *mode;
    options.race.level = race.level;
    options.given.level = true;
    options.tap_rate = race.tap_rate;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_headless(options, in, out, err), 0) << err.str();
    EXPECT_EQ(race_line(out.str()), race.summary)
        << race.mode << " level " << race.level << " tapping at " << race.tap_rate;
  }
}

}  // namespace
}  // namespace trackpaws
