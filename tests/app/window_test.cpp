// Tests of the window host: its options, screenshots, presses and what it says on failure.
#include "app/window/window.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/base/debug_log.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The vector dies when this returns, but the views in it point at string literals, so text the
// result may still refer to stays valid.
SplitArguments split(std::vector<std::string_view> args) {
  return split_window_options(args);
}

// Mixes both spellings, "--name value" and "--name=value", with options the window does not own.
// Those must come out in `rest` in their original order and with their values: "--mode Tournament"
// stays a pair even though "--fps" follows it.
TEST(WindowOptions, TakesTheWindowsOptionsAndLeavesTheRest) {
  const SplitArguments s = split({"--seed", "7", "--fullscreen", "--touch", "--screenshot=shot.png",
                                  "--after", "35", "--race", "--mode", "Tournament", "--fps"});
  EXPECT_TRUE(s.window.fullscreen);
  EXPECT_TRUE(s.window.touch);
  EXPECT_TRUE(s.window.race);
  EXPECT_TRUE(s.window.fps);
  EXPECT_EQ(s.window.screenshot, std::filesystem::path("shot.png"));
  EXPECT_EQ(s.window.after, 35.0);
  EXPECT_THAT(s.rest, ElementsAre("--seed", "7", "--mode", "Tournament"));
  // `given` names only the window options that were typed, so "--headless" alone leaves it empty.
  EXPECT_TRUE(split({"--headless"}).given.empty());
  EXPECT_THAT(split({"--headless", "--fullscreen"}).given, ElementsAre("--fullscreen"));
  const SplitArguments pressed = split({"--press", "4:@/Canvas/Play", "--press=1.5:@/Ok"});
  ASSERT_EQ(pressed.window.presses.size(), 2u);
  EXPECT_EQ(pressed.window.presses[0].at, 4.0);
  EXPECT_EQ(pressed.window.presses[0].reference, "@/Canvas/Play");
  EXPECT_EQ(pressed.window.presses[1].at, 1.5);
  EXPECT_EQ(pressed.window.presses[1].reference, "@/Ok");

  const SplitArguments ads =
      split({"--scene", "DemoCalling", "--tap", "440,380@3", "--tap=5,6@0.5"});
  EXPECT_EQ(ads.window.scene, "DemoCalling");
  ASSERT_EQ(ads.window.taps.size(), 2u);
  EXPECT_EQ(ads.window.taps[0].x, 440);
  EXPECT_EQ(ads.window.taps[0].y, 380);
  EXPECT_EQ(ads.window.taps[1].after, 0.5);
}

// Each row pairs a command line with text its error must contain. The range errors for presses and
// taps quote the whole argument, such as "4,3@1e9", not just the seconds. The last rows depend on
// the machine: /tmp has to be a folder and /sys has to refuse the write.
TEST(WindowOptions, BadOptionsNameWhatIsWrong) {
  const struct {
    std::vector<std::string_view> args;
    const char* message;
  } cases[] = {
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot="}, "--screenshot needs a value"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--screenshot", "a.png", "--after", "-1"},
       "--after: expected seconds of game time from 0 to 3600, got -1"},
      {{"--screenshot", "a.png", "--after", "1e308"},
       "--after: expected seconds of game time from 0 to 3600, got 1e308"},
      {{"--press", "3601:@/Play"},
       "--press: expected seconds of game time from 0 to 3600, got 3601:@/Play"},
      {{"--tap", "4,3@1e9"}, "--tap: expected seconds of game time from 0 to 3600, got 4,3@1e9"},
      {{"--screenshot", "a.png", "--after", "soon"}, "--after: expected seconds of game time"},
      {{"--after", "5"}, "--after needs --screenshot FILE"},
      {{"--press", "4"}, "--press: expected SECONDS:@/PATH, got 4"},
      {{"--press", "4:Canvas/Play"}, "--press: expected SECONDS:@/PATH, got 4:Canvas/Play"},
      {{"--press", "soon:@/Play"}, "--press: expected seconds of game time"},
      {{"--press", "-1:@/Play"},
       "--press: expected seconds of game time from 0 to 3600, got -1:@/Play"},
      {{"--scene", "DemoCalling", "--race"}, "--scene and --race each choose the opening scene"},
      {{"--tap", "440@3"}, "--tap: expected X,Y@SECONDS, got 440@3"},
      {{"--tap", "-4,3@1"}, "--tap: expected X,Y@SECONDS from 0 up, got -4,3@1"},
      {{"--tap", "4,3@later"}, "--tap: expected seconds of game time from 0 to 3600"},
      {{"--screenshot", "/no/such/folder/a.png"}, "--screenshot: no folder at /no/such/folder"},
      {{"--screenshot", "/sys/a.png"}, "--screenshot: cannot write /sys/a.png: Permission denied"},
      {{"--screenshot", "/tmp"}, "--screenshot: /tmp is a folder; name a PNG file in it"},
  };
  // Reaching ADD_FAILURE means the bad line was accepted. Only OptionError is caught, so another
  // exception type leaves the loop and fails the test with the remaining rows untried.
  for (const auto& c : cases) {
    try {
      split(c.args);
      ADD_FAILURE() << c.message;
    } catch (const OptionError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

// Sets environment variables for one test and puts them back after it.
class Environment {
 public:
  // Passing nullptr removes the variable. The old value is recorded before the change, and as a
  // copy, because setenv may invalidate the pointer getenv returned.
  void set(const char* name, const char* value) {
    const char* before = std::getenv(name);
    saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Undoes the changes newest first, so a variable set twice ends at its first value: going from
  // "a" to "b" to "c" saves "a" then "b", and the walk back writes "b" and then "a".
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      // No saved value means the variable did not exist, which differs from existing but empty, so
      // it is removed again rather than set to "".
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // One entry for each call of `set`, oldest first; the same name may appear more than once.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives each test a scratch folder with one small scene, options pointing at it, and streams that
// catch what the run prints. Tests adjust `options` and `environment` first, then call `run`.
class WindowTest : public ::testing::Test {
 protected:
  // `dir_` has its initializer at its declaration, so it is ready here. Preferences start in
  // memory, so a test that wants a stored file must name one itself.
  WindowTest() {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "paddock.json") << R"({"scene": "Paddock", "objects": [
      {"name": "Camera", "position": [0, 2, -5], "components": [{"type": "Camera"}]},
      {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "MeshShape"}]}]})";
    options.scenes = dir_;
    options.preferences = std::string(kInMemoryPreferences);
  }
  ~WindowTest() override { std::filesystem::remove_all(dir_); }

  // `out` and `err` keep growing over several runs, so a test that runs twice must clear what it
  // checks in between.
  int run(const WindowOptions& window) { return run_window(options, window, out, err); }

  // The process id keeps test processes running side by side out of each other's folders.
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("trackpaws-window-" + std::to_string(getpid()));
  Options options;
  std::ostringstream out, err;
  Environment environment;
};

TEST_F(WindowTest, WithoutADisplayItSaysSoInOneLineAndPointsToHeadless) {
  // All three variables matter: either display variable could lead SDL to a real screen, and
  // SDL_VIDEODRIVER could force a driver that needs none.
  environment.set("DISPLAY", nullptr);
  environment.set("WAYLAND_DISPLAY", nullptr);
  environment.set("SDL_VIDEODRIVER", nullptr);
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(err.str(),
            "trackpaws: no display to open a window on; run with --headless to play without one\n");
}

// A display named but not there: SDL would draw nowhere, and the game would play on unseen.
TEST_F(WindowTest, ADisplayNamingNoServerIsRefusedWithTheReason) {
  environment.set("DISPLAY", ":4321");
  environment.set("WAYLAND_DISPLAY", nullptr);
  environment.set("SDL_VIDEODRIVER", nullptr);
  // Wayland clients look for a default socket in this folder even when WAYLAND_DISPLAY is unset,
  // so it has to go too for DISPLAY to be the only candidate.
  environment.set("XDG_RUNTIME_DIR", nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // Leak checking ignores what this thread allocates while the object lives, so it must be
  // declared before the run.
  __lsan::ScopedDisabler driver_memory;
#endif
  EXPECT_EQ(run({}), 1);
  EXPECT_THAT(err.str(), ::testing::StartsWith("trackpaws: DISPLAY=:4321 names no display server "
                                               "that answers"));
}

TEST_F(WindowTest, AScreenshotIsSavedAfterTheGameTimeAsked) {
  environment.set("SDL_VIDEODRIVER", "offscreen");
  const std::filesystem::path picture = dir_ / "shot.png";
  WindowOptions window;
  window.screenshot = picture;
  window.after = 0.5;
#if defined(__SANITIZE_ADDRESS__)
  // SDL unloads the GL driver when it quits, and Mesa leaves some of its own memory behind.
  __lsan::ScopedDisabler driver_memory;
#endif
  const int status = run(window);
  // Status 1 is taken to mean that the machine could not open the window, which skips the test;
  // other nonzero statuses fail it.
  if (status == 1) GTEST_SKIP() << "no offscreen window here: " << err.str();
  ASSERT_EQ(status, 0) << err.str();
  std::ifstream png(picture, std::ios::binary);
  // 24 bytes reach just past the picture's size: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height.
  std::vector<unsigned char> head(24);
  png.read(reinterpret_cast<char*>(head.data()), 24);
  // A short read also sets the stream's fail state, so a missing file and a cut-off one both stop
  // here before the bytes are examined.
  ASSERT_TRUE(png) << "no picture at " << picture;
  EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
  // The picture is as big as the window: 1280 by 720, in the header's big-endian numbers.
  EXPECT_EQ(head[18] << 8 | head[19], 1280);
  // The height fills bytes 20 to 23 and its low half is enough here: 720 is 2 * 256 + 208.
  EXPECT_EQ(head[22] << 8 | head[23], 720);
}

// The scene the window opens with is one the game needs: if it does not load, the game says
// so and stops, rather than showing an empty window.
TEST_F(WindowTest, AnOpeningSceneThatDoesNotLoadStopsTheGameWithStatusTwo) {
  environment.set("SDL_VIDEODRIVER", "offscreen");
  // Replaces the fixture's scene with one whose component type is misspelled. The temporary stream
  // closes at the end of the statement, so the file is complete before the run.
  std::ofstream(dir_ / "paddock.json", std::ios::trunc)
      << R"({"scene": "Paddock", "objects": [{"name": "Gate", "components": [{"type": "Gaet"}]}]})";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_memory;
#endif
  const int status = run({});
  if (status == 1) GTEST_SKIP() << "no offscreen window here: " << err.str();
  EXPECT_EQ(status, 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: the game can't start: scene \"Paddock\" did not "
                                   "load (the log says why)\n"));
  // The two streams have different jobs: the short verdict goes to `err`, the log line with the
  // cause to `out`.
  EXPECT_THAT(out.str(), HasSubstr("unknown component type \"Gaet\""));
}

// What the store can't do is said on the terminal as the window opens.
TEST_F(WindowTest, AStoreThatCantBeUsedIsToldOnStandardError) {
  environment.set("SDL_VIDEODRIVER", "offscreen");
  // A folder stands in for the preferences file, so opening it as a file is bound to fail.
  options.preferences = dir_.string();
  WindowOptions window;
  window.screenshot = dir_ / "shot.png";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_memory;
#endif
  const int status = run(window);
  // The status alone is not enough to skip here: a status 1 whose message does not mention a
  // window falls through and fails below, so a store problem that stops the game is not mistaken
  // for a missing display.
  if (status == 1 && err.str().find("window") != std::string::npos) {
    GTEST_SKIP() << "no offscreen window here: " << err.str();
  }
  EXPECT_EQ(status, 0);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: Progress is not being saved: preferences file \"" +
                                   dir_.string() +
                                   "\" could not be opened (it is a folder). This session "
                                   "plays from memory.\n"));
  EXPECT_THAT(out.str(),
              HasSubstr("Preferences file \"" + dir_.string() + "\" could not be opened"));
}

TEST_F(WindowTest, PressesTapTheirButtonsWhenTheirTimeComesAndSayWhatTheyMissed) {
  environment.set("SDL_VIDEODRIVER", "offscreen");
  // A button whose binding plays a sound without a clip: its press leaves a log line.
  std::ofstream(dir_ / "paddock.json") << R"({"scene": "Paddock", "objects": [
      {"name": "Camera", "position": [0, 2, -5], "components": [{"type": "Camera"}]},
      {"name": "Silent", "components": [{"type": "SoundSource"}]},
      {"name": "Bell", "components": [{"type": "UiButton", "fields": {
        "onClick": [{"target": "@/Silent:SoundSource", "handler": "Play"}]}}]}]})";
  WindowOptions window;
  window.screenshot = dir_ / "shot.png";
  window.after = 0.5;
  // The press is due at 0.25 s, before the screenshot at 0.5 s, so it falls within the run.
  window.presses = {{0.25, "@/Bell"}};
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_memory;
#endif
  const int status = run(window);
  if (status == 1) GTEST_SKIP() << "no offscreen window here: " << err.str();
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("SoundSource on \"Silent\" can't play without a clip"));

  // A press of nothing ends the run as a wrong option does.
  for (const auto& [reference, said] :
       {std::pair{"@/Nowhere", "trackpaws: --press: no object at @/Nowhere"},
        std::pair{"@/Camera", "trackpaws: --press: no button or toggle on @/Camera\n"}}) {
    // Drops the previous run's messages, so each case is matched against its own output only.
    err.str("");
    window.presses = {{0.1, reference}};
    EXPECT_EQ(run(window), 2) << reference;
    EXPECT_THAT(err.str(), HasSubstr(said));
  }
}

// A race whose runner the game does not sell ends once the race has loaded, offers the near miss,
// and leaves the player's equipment as it was.
TEST_F(WindowTest, ARaceWithARunnerNotSoldOffersTheNearMissAndStoresNothing) {
  environment.set("SDL_VIDEODRIVER", "offscreen");
  const std::filesystem::path save = dir_ / "progress.db";
  {
    // The inner block closes the store and its log before the game opens the same file.
    DebugLog log;
    Preferences(save, log).set_string(keys::EquipedItem, "Beagle");
  }
  // The fixture's folder holds only "Paddock", while a race needs "GamePlay", so the folder
  // override is dropped.
  options.scenes.reset();
  options.preferences = save.string();
  options.race.runner = "husky";
  // No command line is parsed here, so the mark that the runner was given is set by hand along
  // with its value.
  options.given.runner = true;
  WindowOptions window;
  window.race = true;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_memory;
#endif
  const int status = run(window);
  if (status == 1) GTEST_SKIP() << "no offscreen window here: " << err.str();
  EXPECT_EQ(status, 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: race: --runner husky: did you mean Husky?\n"));
  DebugLog log;
  // Opens the file anew, so the check sees what was stored rather than anything the run held in
  // memory.
  EXPECT_EQ(Preferences(save, log).get_string(keys::EquipedItem), "Beagle");
}

// No video driver is chosen and status 1 is not skipped, so the missing scene has to be reported
// even on a machine without a display.
TEST_F(WindowTest, ARaceNeedsTheRaceScene) {
  WindowOptions window;
  window.race = true;
  EXPECT_EQ(run(window), 2);
  EXPECT_THAT(err.str(), HasSubstr("--race: no scene \"GamePlay\" in " + dir_.string()));
}

}  // namespace
}  // namespace trackpaws
