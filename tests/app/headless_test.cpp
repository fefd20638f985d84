// Tests of the headless host: scripts, the demonstration, preferences and exit statuses.
#include "app/headless/headless.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace trackpaws {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A scratch folder holding one scene file, "Tiny".
class HeadlessTest : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so folder and options are ready to use.
  // Preferences stay in memory unless a test says otherwise, which keeps the runs away from a
  // player's own save.
  HeadlessTest() {
    fs::create_directories(folder);
    std::ofstream(folder / "tiny.json") << R"({"scene": "Tiny", "objects": [{"name": "Box"}]})";
    options.headless = true;
    options.scenes = folder;
    options.preferences = ":memory:";
  }
  ~HeadlessTest() override { fs::remove_all(folder); }

  // Returns the exit status. Each call reads fresh input, but out and err are the fixture's and
  // gather the text of every run in a test.
  int run(const std::string& standard_input = "") {
    std::istringstream in(standard_input);
    return run_headless(options, in, out, err);
  }

  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("headless_test_" + std::to_string(::getpid()));
  Options options;
  std::ostringstream out, err;
};

TEST_F(HeadlessTest, RunsTheScriptOnStandardInputOverTheScenesFolder) {
  options.script = "-";
  options.seed = 3;
  EXPECT_EQ(run("load Tiny\nprint scene\nexpect active @/Box False\n"), 1);
  EXPECT_EQ(out.str(),
            "scene = \"Tiny\"\n"
            "<stdin>:3: expected active @/Box to be False, got True\n"
            "<stdin>: 1 expectation failed\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(HeadlessTest, InMemoryPreferencesStartEmptyEachRun) {
  options.script = "-";
  EXPECT_EQ(run("pref-int Cash 50\n"), 0);
  EXPECT_EQ(run("expect pref-int Cash 0\n"), 0) << out.str();
}

TEST_F(HeadlessTest, WithoutAScriptPlaysTheFirstSceneForAFewSeconds) {
  EXPECT_EQ(run(), 0);
  // Three seconds at the default 1/60 s are 180 frames, and one more makes 181: 181 / 60 =
  // 3.016667.
  EXPECT_EQ(out.str(), "scene = \"Tiny\"\nframe = 181\ntime = 3.016667\n");
}

TEST_F(HeadlessTest, WithoutTheOptionTheEnvironmentSaysWhereTheProgressIsKept) {
  const char* before = std::getenv("TRACKPAWS_PREFERENCES");
  // Copied into a string because the pointer from getenv may not survive the setenv calls below.
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  struct Case {
    std::string environment;
    const char* cash_next_run;
  };
  // A file carries the 50 over to the next run; memory ends with its run, so the next one reads 0.
  const Case cases[] = {{(folder / "from_environment.db").string(), "50"}, {":memory:", "0"}};
  // The fixture's ":memory:" has to go, as a given option wins over the environment.
  options.preferences.reset();
  options.script = "-";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    setenv("TRACKPAWS_PREFERENCES", c.environment.c_str(), 1);
    EXPECT_EQ(run("pref-int Cash 50\n"), 0);
    EXPECT_EQ(run(std::string("expect pref-int Cash ") + c.cash_next_run + "\n"), 0) << out.str();
  }
  // Puts the variable back for later tests in this process. The loop uses EXPECT, not ASSERT, so a
  // failed check still gets here.
  saved ? setenv("TRACKPAWS_PREFERENCES", saved->c_str(), 1) : unsetenv("TRACKPAWS_PREFERENCES");
}

TEST_F(HeadlessTest, MissingFilesAreReportedWithExitTwo) {
  options.script = (folder / "absent.txt").string();
  EXPECT_EQ(run(), 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: --script: cannot read "));

  options.script = folder.string();
  EXPECT_EQ(run(), 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: --script: cannot read " + folder.string() +
                                   ": is a folder, not a file\n"));

  // Reading /dev/zero never reaches an end, so it has to be refused by its kind before it is read.
  options.script = "/dev/zero";
  EXPECT_EQ(run(), 2);
  EXPECT_THAT(err.str(),
              HasSubstr("trackpaws: --script: cannot read /dev/zero: is a device, not a file\n"));

  // The script is still /dev/zero here, so the --scenes message shows that a bad script doesn't
  // hide a missing scenes folder.
  options.scenes = folder / "absent";
  EXPECT_EQ(run(), 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: --scenes: no folder at "));
}

// A store that can't be used is said once on standard error, and the script sees the same
// notice the window shows; the run goes on from memory.
TEST_F(HeadlessTest, AStoreThatCantBeUsedIsToldAndTheRunGoesOn) {
  options.script = "-";
  options.preferences = folder.string();
  const std::string notice = "Progress is not being saved: preferences file \"" + folder.string() +
                             "\" could not be opened (it is a folder). This session plays from "
                             "memory.";
  EXPECT_EQ(run("pref-int Cash 50\nexpect pref-int Cash 50\nprint notices\n"), 0) << out.str();
  EXPECT_EQ(err.str(), "trackpaws: " + notice + "\n");
  // Passing expectations print nothing, so the notice is the whole output. dump() escapes the
  // quotes around the file name inside it.
  EXPECT_EQ(out.str(), "notices = " + nlohmann::json::array({notice}).dump() + "\n");
}

// The race is the one scene autoplay needs: without it the run stops at once with status 2.
TEST_F(HeadlessTest, AutoplayWithoutTheRaceSceneStopsWithStatusTwo) {
  options.autoplay = true;
  EXPECT_EQ(run(), 2);
  EXPECT_THAT(out.str(), HasSubstr("race: scene \"GamePlay\" did not load (the log says why)\n"));
}

TEST_F(HeadlessTest, ANamedPreferencesFileNeedsItsFolder) {
  options.script = "-";
  options.preferences = (folder / "nowhere" / "preferences.db").string();
  EXPECT_EQ(run("print frame\n"), 2);
  EXPECT_EQ(err.str(), "trackpaws: --preferences: no folder at " + (folder / "nowhere").string() +
                           " (the preferences file's folder must exist)\n");
  // The missing folder is reported, not created, and unlike an unusable store it stops the run
  // with status 2.
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

}  // namespace
}  // namespace trackpaws
