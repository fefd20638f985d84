// Tests of the autoplay bot's races and result line.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/headless/headless.h"
#include "app/options/options.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// One whole race of the game's own scenes, played by the bot, as `--headless --autoplay` runs it.
std::string autoplay(double tap_rate, std::uint64_t seed = 1, GameMode mode = GameMode::QuickRace) {
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = ":memory:";
  options.tap_rate = tap_rate;
  options.seed = seed;
  options.race.mode = mode;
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
                                          "position=6 laps=0/1 time-used=[0-9]+\\.[0-9] "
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
  EXPECT_THAT(autoplay(3.0, 7, GameMode::OneToOne), HasSubstr("mode=One-To-One"));
}

struct Played {
  int status;
  std::string out;
};

Played autoplay_with(std::vector<std::string_view> args) {
  std::vector<std::string_view> all{"--headless", "--autoplay", "--tap-rate", "6"};
  all.insert(all.end(), args.begin(), args.end());
  Options options = parse_options(all);
  std::istringstream in;
  std::ostringstream out, err;
  const int status = run_headless(options, in, out, err);
  return {status, out.str()};
}

// --digest adds a line that folds every runner's place on every frame: the same for the same
// race, another when the runners run otherwise.
TEST(AutoplayTest, TheDigestLineFollowsTheRunnersFrameByFrame) {
  const auto digest = [](std::string_view rate) {
    const Played played =
        autoplay_with({"--preferences", ":memory:", "--digest", "--tap-rate", rate});
    EXPECT_EQ(played.status, 0);
    return played.out.substr(played.out.find('\n') + 1);
  };
  const std::string fast = digest("5");
  EXPECT_THAT(fast, MatchesRegex("race digest: frames=[1-9][0-9]* runners=[0-9a-f]{16}\n"));
  EXPECT_EQ(digest("5"), fast);
  EXPECT_NE(digest("4.5"), fast);
}

// Without a choice on the command line the bot races what the player has: the stored level and
// the equipped runner; a choice is stored, and said.
TEST(AutoplayTest, WithoutAChoiceTheStoredLevelAndRunnerRace) {
  const std::string file = testing::TempDir() + "autoplay_progress.db";
  std::filesystem::remove(file);
  const Played chosen =
      autoplay_with({"--preferences", file, "--runner", "Beagle", "--level", "2"});
  EXPECT_THAT(chosen.out, HasSubstr("autoplay: stored level 2 of QuickRace\n"
                                    "autoplay: stored equipped runner Beagle\n"));
  const Played stored = autoplay_with({"--preferences", file});
  EXPECT_EQ(stored.status, 0);
  EXPECT_THAT(stored.out, MatchesRegex("race: mode=QuickRace level=2 runner=Beagle .*\n"));
  // A fresh store has nothing equipped: the shops' free runner races.
  EXPECT_THAT(autoplay_with({"--preferences", ":memory:"}).out, HasSubstr("runner=Husky "));
  std::filesystem::remove(file);
}

TEST(AutoplayTest, AnUnknownRunnerOrOpponentIsAnErrorNamingWhatTheGameSells) {
  const Played runner = autoplay_with({"--preferences", ":memory:", "--runner", "Poodle"});
  EXPECT_EQ(runner.status, 2);
  EXPECT_THAT(runner.out, HasSubstr("race: no runner is named \"Poodle\"; the game sells Husky, "
                                    "Beagle, Greyhound, Tabby, Siamese, WhiteTiger, Cheetah, "
                                    "Rabbit\n"));
  const Played opponent =
      autoplay_with({"--preferences", ":memory:", "--mode", "One-To-One", "--opponent", "Poodle"});
  EXPECT_EQ(opponent.status, 2);
  EXPECT_THAT(opponent.out, HasSubstr("race: no opponent is named \"Poodle\""));
  const Played typo = autoplay_with({"--preferences", ":memory:", "--runner", "husky"});
  EXPECT_EQ(typo.status, 2);
  EXPECT_THAT(typo.out, HasSubstr("race: --runner husky: did you mean Husky?\n"));
  EXPECT_THAT(
      autoplay_with({"--preferences", ":memory:", "--mode", "One-To-One", "--opponent", "Siamse"})
          .out,
      HasSubstr("race: --opponent Siamse: did you mean Siamese?\n"));
}

// Sets an environment variable, or clears it, for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* now = std::getenv(name)) before_ = now;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { before_ ? setenv(name_, before_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// A bot run without --preferences leaves the player's own progress file as it was.
TEST(AutoplayTest, WithoutPreferencesTheBotNeverTouchesThePlayersFile) {
  const std::string home = testing::TempDir() + "autoplay_home";
  std::filesystem::remove_all(home);
  const ScopedVariable chosen_file("TRACKPAWS_PREFERENCES", nullptr);
  const ScopedVariable data_home("XDG_DATA_HOME", home.c_str());
  const Played played = autoplay_with({"--runner", "WhiteTiger", "--level", "3"});
  EXPECT_EQ(played.status, 0) << played.out;
  EXPECT_FALSE(std::filesystem::exists(home + "/trackpaws/preferences.db"));
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace trackpaws
