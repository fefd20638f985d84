// Tests of the command line's options and their errors.
#include "app/options/options.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/options/command.h"

#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// Checks how command lines become Options, what the errors say word for word, and which file the
// progress goes to. Most tests call parse_options through this helper, where a bad argument throws
// OptionError. The command test goes through run_command instead, which turns the same kind of
// error into one line on standard error and status 2 without calling the window's callback. The
// last test needs another user and environment, so it runs its check in a forked child and reads
// the answer through a pipe.
Options parse(std::vector<std::string_view> args) {
  return parse_options(args);
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
  // Mixes "--name value" with "--name=value", so both spellings are read from one command line.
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
  // These three are left empty when not given, so later code can tell "not given" from any value.
  EXPECT_FALSE(defaults.script || defaults.preferences || defaults.scenes);
  EXPECT_TRUE(parse({"-h"}).help);

  const Options race = parse({"--autoplay", "--mode", "One-To-One", "--level=1", "--runner",
                              "WhiteTiger", "--opponent", "Tabby", "--tap-rate", "2.5"});
  EXPECT_TRUE(race.autoplay);
  EXPECT_EQ(race.race.mode, GameMode::OneToOne);
  EXPECT_EQ(race.race.level, 1);
  // Level 5 is read with Tournament because levels are checked against the mode, and One-To-One
  // has just level 1.
  EXPECT_EQ(parse({"--mode=Tournament", "--level", "5"}).race.level, 5);
  EXPECT_EQ(race.race.runner, "WhiteTiger");
  EXPECT_EQ(race.race.opponent, "Tabby");
  EXPECT_EQ(race.tap_rate, 2.5);
  EXPECT_EQ(defaults.race.mode, GameMode::QuickRace);
  EXPECT_EQ(defaults.tap_rate, 5.0);
  // given records that an option was written, apart from its value, which a default could equal.
  EXPECT_TRUE(race.given.level && race.given.runner && race.given.opponent);
  EXPECT_FALSE(defaults.given.level || defaults.given.runner || defaults.given.opponent);

  // Parsing accepts --balance together with --autoplay, which --season needs; it is
  // run_balance_command that refuses the pair.
  const Options grid = parse({"--balance", "--tap-rates", "0,1.5,4", "--seeds", "3", "--threads",
                              "2", "--out", "docs", "--autoplay", "--season", "5"});
  EXPECT_TRUE(grid.balance);
  EXPECT_EQ(grid.balance_rates, (std::vector<double>{0, 1.5, 4}));
  EXPECT_EQ(grid.balance_seeds, 3);
  EXPECT_EQ(grid.threads, 2u);
  EXPECT_EQ(grid.out, std::filesystem::path("docs"));
  EXPECT_EQ(grid.season, 5);

  const Options ads =
      parse({"--ad-network", "interstitial:fill=0.5,latency=2", "--ad-network=all:user=player"});
  // One entry for each key=value pair, in the order written: fill and latency from the first
  // argument, user from the second. Each entry carries the kind that stood before its colon.
  ASSERT_EQ(ads.ad_network.size(), 3u);
  EXPECT_EQ(ads.ad_network[1].key, "latency");
  EXPECT_EQ(ads.ad_network[2].kind, "all");
}

TEST(Options, BadArgumentsNameWhatIsWrong) {
  // The tap rate's upper limit follows from dt, as a tap takes two frames: 1 / (2 * 1/60) = 30 a
  // second by default, and 1 / (2 * 0.05) = 10 with --dt 0.05. Level 6 before --mode Tournament is
  // refused although QuickRace has a level 6, so the level is checked once the whole line is read.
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
      {{"--tap-rate", "-1"}, "--tap-rate: expected taps per second, 0 or more, got -1"},
      {{"--tap-rate", "31"},
       "--tap-rate: expected taps per second from 0 to 30, one every two frames of "
       "0.0167 s, got 31"},
      {{"--dt", "0.05", "--tap-rate", "12"},
       "--tap-rate: expected taps per second from 0 to 10, one every two frames of 0.05 s, got 12"},
      {{"--tap-rates", "1,40"},
       "--tap-rates: expected taps per second from 0 to 30, one every two frames of "
       "0.0167 s, got 40"},
      {{"--mode", "quickrace"}, "--mode quickrace: did you mean QuickRace?"},
      {{"--mode", "OneToOne"}, "--mode OneToOne: did you mean One-To-One?"},
      {{"--level", "7"}, "--level: expected a level from 1 to 6 for QuickRace, got 7"},
      {{"--level", "6", "--mode", "Tournament"},
       "--level: expected a level from 1 to 5 for Tournament, got 6"},
      {{"--mode", "One-To-One", "--level", "2"},
       "--level: expected a level from 1 to 1 for One-To-One, got 2"},
      {{"--opponent", "Tabby"},
       "--opponent: only a One-To-One race has an opponent (add --mode One-To-One)"},
      {{"--mode", "Tournament", "--opponent", "Tabby"},
       "--opponent: only a One-To-One race has an opponent (add --mode One-To-One)"},
      {{"--headless", "--season", "30"},
       "--season: the bot plays the season's races: add --autoplay"},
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
      // Reached when nothing was thrown. The failure isn't fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted " << c.args.front();
    } catch (const OptionError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Options each fine alone that the command refuses together, before any window opens.
TEST(Options, TheCommandRefusesWhatDoesNotGoTogether) {
  // The messages here carry the "trackpaws: " prefix and the newline that run_command adds to an
  // error.
  const struct {
    std::vector<std::string_view> args;
    const char* said;
  } cases[] = {
      {{"--headless", "--fullscreen"},
       "trackpaws: --fullscreen is a window option; it doesn't go with --headless\n"},
      {{"--touch", "--headless", "--fps"},
       "trackpaws: --touch is a window option; it doesn't go with --headless\n"},
      {{"--autoplay", "--season", "3", "--race"},
       "trackpaws: --season plays without a window: add --headless\n"},
      {{"--headless", "--level", "9"},
       "trackpaws: --level: expected a level from 1 to 6 for QuickRace, got 9\n"},
  };
  for (const auto& c : cases) {
    bool window_opened = false;
    // Captures the process's own standard error, as run_command takes no stream for it. Each
    // capture must be ended by GetCapturedStderr before the next case starts one.
    testing::internal::CaptureStderr();
    // Stands in for opening the window. Were it called, the flag and the status 0 would both give
    // it away.
    const int status = run_command(c.args, [&](const Options&, const WindowOptions&) {
      window_opened = true;
      return 0;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(status, 2) << c.said;
    EXPECT_FALSE(window_opened) << c.said;
  }
}

TEST(Options, HelpSaysWhereProgressIsKeptAndHowToStartAfresh) {
  // Dereferences the default path, so the user running the tests needs a place for saves.
  EXPECT_THAT(usage_text(), HasSubstr("is saved in\n" + Preferences::default_path()->string()));
  EXPECT_THAT(usage_text(), HasSubstr("Delete that file to start afresh."));
}

TEST(Options, PreferencesComeFromTheOptionThenTheEnvironmentThenTheDefault) {
  Options given;
  given.preferences = "mine.db";
  EXPECT_EQ(preferences_file(given, "env.db"), std::filesystem::path("mine.db"));
  EXPECT_EQ(preferences_file(Options{}, "env.db"), std::filesystem::path("env.db"));
  EXPECT_EQ(preferences_file(Options{}, nullptr), Preferences::default_path());
  // An empty variable counts as unset, so the default path is used and not a file with an empty
  // name.
  EXPECT_EQ(preferences_file(Options{}, ""), Preferences::default_path());

  Options in_memory;
  in_memory.preferences = ":memory:";
  // nullopt means no file at all: progress stays in memory. The option wins over the environment
  // here too.
  EXPECT_EQ(preferences_file(in_memory, "env.db"), std::nullopt);
  EXPECT_EQ(preferences_file(Options{}, ":memory:"), std::nullopt);
}

// A user with no home anywhere gets no save in whatever folder the game started from, but the
// reason and what to do, as a bad option.
TEST(Options, NoHomeAnywhereIsRefusedNamingTheVariables) {
  // Only root may switch to an arbitrary user id, so the test skips for everyone else.
  if (::getuid() != 0) GTEST_SKIP() << "needs to become a user the password database lacks";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The child changes its environment and user for good, since a process that gave up root can't
  // take it back. Forking keeps both changes out of the test process.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::close(ends[0]);
    ::unsetenv("HOME");
    ::setenv("XDG_DATA_HOME", "", 1);
    ::unsetenv("TRACKPAWS_PREFERENCES");
    // The environment is already set by now. _exit leaves without running the exit handlers the
    // child copied from the test program, and 9 tells this failure from the 8 of an incomplete
    // write.
    if (::setuid(54'321) != 0) _exit(9);
    // Sent as it stands if nothing is thrown, so the parent's comparison fails with a readable
    // word.
    std::string said = "accepted";
    try {
      preferences_file(Options{}, nullptr);
    } catch (const OptionError& e) {
      said = e.what();
    }
    // The message is far smaller than a pipe's buffer, so the write doesn't wait for the parent to
    // read.
    const bool sent =
        ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(sent ? 0 : 8);
  }
  ::close(ends[1]);
  std::string said;
  char buffer[512];
  // read returns 0 once every writing end is closed. The parent's own copy is closed just above
  // for that reason; left open, it would keep this loop waiting forever after the child has gone.
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked before the text, so that a child that couldn't switch user or write its answer shows
  // up by its status and not as a wrong message.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said,
            "no place to save progress: HOME and XDG_DATA_HOME are unset, empty or not absolute "
            "folders, and the user has no home folder; set HOME, or give --preferences FILE "
            "(--preferences :memory: plays without saving)");
}

}  // namespace
}  // namespace trackpaws
