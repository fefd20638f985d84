// Tests of the scenario driver: commands, readings, expectations and broken lines.
#include "app/scenario/scenario_driver.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/ui/ui.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// What scripts drive in these tests: fields, and handlers of every argument kind.
class Runner : public Component {
 public:
  // The fields are public because the registry reaches them through member pointers; scripts read
  // and write them by their registered names.
  int laps = 0;
  float speed = 1.0f;
  std::string label;

  // Adds to the count where the other handlers replace a value, so repeated presses and calls show
  // up in laps.
  void AddLaps(int n) { laps += n; }
  void SetSpeed(float s) { speed = s; }
  void Rename(const std::string& s) { label = s; }
  // Takes no argument and changes no field. Its effect is a log line, which the driver prints with
  // "log: " in front.
  void Shout() { runtime().log().write("Runner " + label + " shouts"); }
};

// A runtime with the UI types and a "Track" scene: /Runner, /Canvas/Go (a button adding a lap),
// /Canvas/Hidden (an inactive button), /Canvas/Title (a label), /Sign (world text).
class ScenarioDriverTest : public ::testing::Test {
 protected:
  // Types are registered before any script loads the scene that uses them. Registering the scene
  // stores the function that builds it; the objects come into being when a script says load.
  ScenarioDriverTest() {
    install_ui(rt);
    // These strings are the names scripts and button actions use, and the messages quote them.
    // Renaming one means changing the scripts below as well.
    rt.registry()
        .add<Runner>("Runner")
        .field("laps", &Runner::laps)
        .field("speed", &Runner::speed)
        .field("label", &Runner::label)
        .handler("AddLaps", &Runner::AddLaps)
        .handler("SetSpeed", &Runner::SetSpeed)
        .handler("Rename", &Runner::Rename)
        .handler("Shout", &Runner::Shout);
    rt.scenes().register_scene("Track", [](Scene& scene) {
      Runner& runner = scene.create_object("Runner").add_component<Runner>();
      SceneObject& canvas = scene.create_object("Canvas");
      canvas.add_component<Canvas>();
      // The action names its target, handler and argument, so pressing Go calls AddLaps(1) on the
      // runner through the registry.
      scene.create_object("Go", &canvas)
          .add_component<UiButton>()
          .onClick.push_back({&runner, "AddLaps", 1});
      SceneObject& hidden = scene.create_object("Hidden", &canvas);
      hidden.add_component<UiButton>();
      // Made inactive so that press can be shown to pass over a button that exists but can't be
      // clicked.
      hidden.set_active(false);
      // The quotes inside the text make print and expect prove their escaping.
      scene.create_object("Title", &canvas).add_component<UiText>().text = "Ready \"set\"";
      scene.create_object("Sign").add_component<WorldText>().text = "Finish";
    });
  }

  // Returns the driver's status. The name stands before the line number in messages, and its
  // folder is where load-file looks for relative paths.
  int run(const std::string& script, const std::string& name = "track.txt") {
    std::istringstream in(script);
    return driver.run(in, name);
  }

  // The driver is built from rt and out, so both are declared before it. Members are destroyed in
  // reverse order, so the driver also goes first.
  std::ostringstream out;
  Runtime rt;
  ScenarioDriver driver{rt, out};
};

TEST_F(ScenarioDriverTest, PrintsEachValueAsNameEqualsValue) {
  // load runs one frame, which is why the first reading is frame 1 and the time 1/60 = 0.016667. A
  // bare "mode" clears the mode set before it.
  EXPECT_EQ(run(R"(# comments and blank lines are skipped

load Track
print scene
print frame
print time
print time-scale
print active @/Canvas/Hidden
print active @/Canvas/Go
print text @/Canvas/Title
print text @/Sign
print field @/Runner:Runner speed
print fields @/Runner:Runner
print enabled @/Runner:Runner
pref-int "Level Number" 2
print pref-int "Level Number"
pref-string "Player \"One\"" "Cat\\Dog"
print pref-string "Player \"One\""
print pref-int Missing
mode One-To-One
print mode
mode
print mode
)"),
            0);
  // Numbers keep their kind: the whole number laps prints as 0, the float speed as 1.0. Fields
  // come out in alphabetical order, not the order of registration. A preference that was never set
  // reads as 0, and quoted keys are printed with the escapes a script would need to write them.
  EXPECT_EQ(out.str(), R"(scene = "Track"
frame = 1
time = 0.016667
time-scale = 1
active @/Canvas/Hidden = False
active @/Canvas/Go = True
text @/Canvas/Title = "Ready \"set\""
text @/Sign = "Finish"
field @/Runner:Runner speed = 1.0
fields @/Runner:Runner = {"label":"","laps":0,"speed":1.0}
enabled @/Runner:Runner = True
pref-int "Level Number" = 2
pref-string "Player \"One\"" = "Cat\\Dog"
pref-int "Missing" = 0
mode = "One-To-One"
mode = ""
)");
}

struct CommandCase {
  // Becomes part of the test's name, so it must be unique in the list and hold just letters,
  // digits and underscores.
  const char* name;
  const char* script;  // run after "load Track"
  // The whole output, log lines and notes included, and not an excerpt: one extra line fails the
  // case.
  const char* output;
};

// Takes the scene, runtime and driver from the fixture, and one case as its parameter. Each case
// gets a fresh runtime, so nothing carries over between them.
class ScenarioCommandTest : public ScenarioDriverTest,
                            public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ScenarioCommandTest, DoesWhatThePrintsShow) {
  // The load in front accounts for frame 1, so the frame numbers in the cases count on from there.
  EXPECT_EQ(run(std::string("load Track\n") + GetParam().script), 0) << out.str();
  EXPECT_EQ(out.str(), GetParam().output);
}

// Frames: 1 from load and 10 more make 11, at 11/60 = 0.183333 s. With dt 0.5, 1.2 s is 2.4 frames
// and runs 2, giving frame 13 at 1.183333 s; 0.2 s is 0.4 of a frame and runs none. A release
// takes effect on the next frame, so the touches still print right after it. Up and UpArrow name
// the same key. An expected JSON object is compared by value, so its key order and spacing may
// differ from what print writes.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScenarioCommandTest,
    ::testing::Values(
        CommandCase{"PressClicksActiveButtonsOnly",
                    "press @/Canvas/Go\npress @/Canvas/Go\nprint field @/Runner:Runner laps\n"
                    "press @/Canvas/Hidden\n",
                    "field @/Runner:Runner laps = 2\n"
                    "note: press @/Canvas/Hidden did nothing: its object is inactive\n"},
        CommandCase{"CallPassesEachKindOfArgument",
                    "call @/Runner:Runner AddLaps 3\ncall @/Runner:Runner SetSpeed 2\n"
                    "call @/Runner:Runner Rename \"Tom Cat\"\ncall @/Runner:Runner Shout\n"
                    "print fields @/Runner:Runner\n",
                    "log: Runner Tom Cat shouts\n"
                    "fields @/Runner:Runner = {\"label\":\"Tom Cat\",\"laps\":3,\"speed\":2.0}\n"},
        CommandCase{"SetWritesFieldsAsSceneFilesDo",
                    "set @/Runner:Runner speed 7.5\nset @/Canvas/Title:UiText text \"Hello\"\n"
                    "print field @/Runner:Runner speed\nprint text @/Canvas/Title\n",
                    "field @/Runner:Runner speed = 7.5\ntext @/Canvas/Title = \"Hello\"\n"},
        CommandCase{"FramesAndSecondsAdvanceWholeFramesOfDt",
                    "frames 10\nprint frame\ndt 0.5\nseconds 1.2\nprint frame\nprint time\n"
                    "seconds 0.2\nprint frame\n",
                    "frame = 11\nframe = 13\ntime = 1.183333\nframe = 13\n"},
        CommandCase{"TouchHoldsUntilReleased",
                    "touch 900 300 10 20.5\nframes 1\nprint touches\nrelease\nprint touches\n"
                    "frames 1\nprint touches\n",
                    "touches = [[900,300],[10,20.5]]\n"
                    "touches = [[900,300],[10,20.5]]\ntouches = []\n"},
        CommandCase{"TapHoldsForOneFrame", "tap 10 20\nprint touches\nframes 1\nprint touches\n",
                    "touches = [[10,20]]\ntouches = []\n"},
        CommandCase{"KeysArePressedForOneFrameAndHeldUntilUp",
                    "key-down Up\nframes 1\nprint key-pressed UpArrow\nprint key-held Up\n"
                    "frames 1\nprint key-pressed Up\nkey-up UpArrow\nframes 1\nprint key-held Up\n",
                    "key-pressed UpArrow = True\nkey-held Up = True\nkey-pressed Up = False\n"
                    "key-held Up = False\n"},
        CommandCase{"ControllerButtonsArePressedForOneFrame",
                    "controller-connect \"Pad One\"\ncontroller-button 3\nframes 1\n"
                    "print controller-pressed 3\nprint controllers\nframes 1\n"
                    "print controller-pressed 3\ncontroller-disconnect \"Pad One\"\n"
                    "print controllers\n",
                    "controller-pressed 3 = True\ncontrollers = [\"Pad One\"]\n"
                    "controller-pressed 3 = False\ncontrollers = []\n"},
        CommandCase{"ScreenAndPlatform",
                    "print screen\nprint platform\nscreen 1920 1080\nplatform android\n"
                    "print screen\nprint platform\n",
                    "screen = [1280,720]\nplatform = other\nscreen = [1920,1080]\n"
                    "platform = android\n"},
        CommandCase{
            "HeldExpectationsPrintNothing",
            "expect text @/Canvas/Title \"Ready \\\"set\\\"\"\nexpect text @/Sign Finish\n"
            "expect field @/Runner:Runner speed 1.0\n"
            "expect fields @/Runner:Runner { \"speed\": 1.0, \"laps\": 0, \"label\": \"\" }\n"
            "expect active @/Canvas/Hidden False\nexpect time-scale 1\nexpect frame 1\n"
            "expect scene Track\nexpect logged \"never written\" False\n",
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioDriverTest, SeedReseedsTheRandomSource) {
  EXPECT_EQ(run("seed 7\n"), 0);
  // Two sources with one seed give the same sequence, so the first values match exactly. The
  // script draws nothing between seeding and the check, which would move the runtime's source on.
  Random expected(7);
  EXPECT_EQ(rt.random().value(), expected.value());
}

TEST_F(ScenarioDriverTest, FailedExpectationsAreNamedAndTheScriptGoesOn) {
  EXPECT_EQ(run("load Track\n"
                "expect text @/Canvas/Title \"Ready\"\n"
                "expect field @/Runner:Runner laps 2\n"
                "print frame\n"),
            ScenarioDriver::kExpectationsFailed);
  EXPECT_EQ(out.str(),
            "track.txt:2: expected text @/Canvas/Title to be \"Ready\", got \"Ready \\\"set\\\"\"\n"
            "track.txt:3: expected field @/Runner:Runner laps to be 2, got 0\n"
            "frame = 1\n"
            "track.txt: 2 expectations failed\n");
}

struct BrokenCase {
  // Placed on the third line of the script by the test, after load and a blank line.
  const char* line;
  // Without the "track.txt:3: " in front, which the test adds.
  const char* message;
};

// The same scene as the other tests, with one broken line as the parameter.
class BrokenLineTest : public ScenarioDriverTest,
                       public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLineTest, StopsTheScriptWithItsLocation) {
  EXPECT_EQ(run(std::string("load Track\n\n") + GetParam().line + "\nprint frame\n"),
            ScenarioDriver::kBrokenScript);
  EXPECT_EQ(out.str(), std::string("track.txt:3: ") + GetParam().message + "\n");
}

// The messages are matched in full, so adding a key, a printable value or a command means updating
// the lists quoted here. Limits are tried from both sides, such as dt 0 and 0.0009 below 0.001 and
// 1e308 above 1. At 1/60 s a frame, 20000 s come to 20000 * 60 = 1200000 frames, over the 1000000
// one command may run. Lines that read well but name something the scene lacks, such as press
// @/Canvas/Stop, get a message without the usage.
INSTANTIATE_TEST_SUITE_P(
    Lines, BrokenLineTest,
    ::testing::Values(
        BrokenCase{"frames ten",
                   "frames: expected a number of frames from 0 up, got \"ten\" (usage: frames N)"},
        BrokenCase{"frames 1 2",
                   "frames: unexpected \"2\" at the end of the line (usage: frames N)"},
        BrokenCase{"seconds -1", "seconds: expected seconds from 0 up, got -1 (usage: seconds S)"},
        BrokenCase{"dt 0",
                   "dt: expected a frame time in seconds from 0.001 to 1, got 0 (usage: dt "
                   "SECONDS)"},
        BrokenCase{"dt 0.0009",
                   "dt: expected a frame time in seconds from 0.001 to 1, got 0.0009 (usage: dt "
                   "SECONDS)"},
        BrokenCase{"dt 1e308",
                   "dt: expected a frame time in seconds from 0.001 to 1, got 1e308 (usage: dt "
                   "SECONDS)"},
        BrokenCase{"time-scale 1e38",
                   "time-scale: expected a time scale from 0 to 100, got 1e+38 (usage: time-scale "
                   "S)"},
        BrokenCase{"time-scale -1",
                   "time-scale: expected a time scale from 0 to 100, got -1 (usage: time-scale "
                   "S)"},
        BrokenCase{"seconds 20000",
                   "seconds: 20000 s are 1200000 frames of 0.016666666666666666 s, more than the "
                   "1000000 one command may run (usage: seconds S)"},
        BrokenCase{"touch 1e39 5",
                   "touch: expected an x position in pixels within the float range, got 1e39 "
                   "(usage: touch X Y [X Y ...])"},
        BrokenCase{"tap 5 -1e300",
                   "tap: expected a y position in pixels within the float range, got -1e300 "
                   "(usage: tap X Y)"},
        BrokenCase{"pref-string \"Name",
                   "pref-string: a quoted string has no closing quote "
                   "(usage: pref-string KEY VALUE)"},
        BrokenCase{"pref-int \"A\\tB\" 1",
                   "pref-int: unknown escape \\t in a quoted string (only \\\" \\\\ and \\n) "
                   "(usage: pref-int KEY N)"},
        BrokenCase{"key-down Shift",
                   "key-down: unknown key \"Shift\" (keys: UpArrow, Up, DownArrow, Down, "
                   "LeftArrow, Left, RightArrow, Right, Space, Return, Enter, Escape, F12) "
                   "(usage: key-down KEY)"},
        BrokenCase{"controller-button 0",
                   "controller-button: no controller is connected (controller-connect NAME "
                   "first)"},
        BrokenCase{"mode Sprint",
                   "mode: expected QuickRace, Tournament or One-To-One or nothing, got "
                   "\"Sprint\" (usage: mode [NAME])"},
        BrokenCase{"mode quickrace",
                   "mode: expected QuickRace, Tournament or One-To-One or nothing, got "
                   "\"quickrace\" (usage: mode [NAME])"},
        BrokenCase{"platform ios",
                   "platform: expected android or other, got \"ios\" (usage: platform "
                   "android|other)"},
        BrokenCase{"set @/Runner:Runner speed fast",
                   "set: expected the value in JSON, got fast (usage: set @/PATH:TYPE FIELD "
                   "VALUE)"},
        BrokenCase{"set @/Runner:Runner speed \"fast\"",
                   "set: object \"/Runner\", component \"Runner\", field \"speed\": expected a "
                   "number, got \"fast\""},
        BrokenCase{"press Canvas/Go",
                   "press: expected a reference such as @/Canvas/Panel, got "
                   "\"Canvas/Go\" (usage: press @/PATH)"},
        BrokenCase{"press @/Canvas/Stop", "press: no object at @/Canvas/Stop"},
        BrokenCase{"press @/Sign", "press: no UiButton or UiToggle on @/Sign"},
        BrokenCase{"print text @/Runner", "print: no UiText or WorldText on @/Runner"},
        BrokenCase{"print fields @/Runner:PathMover",
                   "print: no component type is named \"PathMover\""},
        BrokenCase{"print fields @/Sign:UiText", "print: no component UiText on @/Sign"},
        BrokenCase{"print field @/Runner:Runner pace", "print: Runner has no field \"pace\""},
        BrokenCase{"print colour",
                   "print: unknown value \"colour\" (values: active, active-self, ad-calls, "
                   "ad-screen, ad-unit-count, ad-units, ads, controller-pressed, controllers, "
                   "enabled, field, fields, frame, key-held, key-pressed, lighting, "
                   "local-rotation, logged, logged-count, logged-match, mode, movement, "
                   "notices, paused, platform, playing, position, pref-int, pref-string, "
                   "scene, screen, sound-time, speed, started-clip, text, time, time-scale, "
                   "touches, unscaled-time)"},
        BrokenCase{"print frame 2",
                   "print: unexpected \"2\" at the end of the line (usage: print frame)"},
        BrokenCase{"expect frame",
                   "expect: expected the expected value at the end of the line "
                   "(usage: expect frame VALUE)"},
        BrokenCase{"call @/Runner:Runner Jump", "call: Runner has no handler \"Jump\""},
        BrokenCase{"call @/Runner:Runner AddLaps \"one\"",
                   "call: Runner.AddLaps takes a whole number, got a string"},
        BrokenCase{"call @/Runner:Runner Shout [1]",
                   "call: expected the argument to be a string or a number, got [1] (usage: "
                   "call @/PATH:TYPE HANDLER [ARGUMENT])"},
        BrokenCase{
            "expect logged-match \"x{6666666666666666666}\" False",
            "expect: expected a regular expression, got \"x{6666666666666666666}\" (a count "
            "or back-reference of more than 3 digits) (usage: expect logged-match REGEX VALUE)"},
        BrokenCase{
            "expect logged-match \"a{1,10000}\" False",
            "expect: expected a regular expression, got \"a{1,10000}\" (a count or "
            "back-reference of more than 3 digits) (usage: expect logged-match REGEX VALUE)"},
        BrokenCase{"expect logged-match "
                   "\"(((((((((((((((((((((((((((((((((a)))))))))))))))))))))))))))))))))\" False",
                   "expect: expected a regular expression, got "
                   "\"(((((((((((((((((((((((((((((((((a)))))))))))))))))))))))))))))))))\" "
                   "(groups nested more than 32 deep) (usage: expect logged-match REGEX VALUE)"},
        BrokenCase{"load Race", "load: no scene is named \"Race\""},
        BrokenCase{"jump 3",
                   "unknown command \"jump\" (commands: ad-call, ad-click, ad-close, "
                   "ad-network, call, compare, controller-button, controller-connect, "
                   "controller-disconnect, dt, expect, frames, key-down, key-up, load, "
                   "load-file, log-mark, mode, override, platform, pref-int, pref-string, "
                   "press, print, release, screen, seconds, seed, set, tap, time-scale, "
                   "touch)"}));

// Hostile values wherever a script writes JSON, and files that are not scene files: each
// stops the script with the reader's own words, a bounded preview of what was written.
struct HostileCase {
  // Used as the test's name, so it must be unique and free of spaces and punctuation.
  std::string label;
  // A std::string, unlike the literals of BrokenCase, because some lines are put together at run
  // time.
  std::string line;
  // What follows "track.txt:2: "; long input shows up in it shortened.
  std::string message;
};

// Kept apart from BrokenLineTest because its cases own their strings and are built by a function.
class HostileLineTest : public ScenarioDriverTest,
                        public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLineTest, StopsTheScriptWithTheReadersError) {
  EXPECT_EQ(run("load Track\n" + GetParam().line + "\nprint frame\n"),
            ScenarioDriver::kBrokenScript);
  EXPECT_EQ(out.str(), "track.txt:2: " + GetParam().message + "\n");
}

std::vector<HostileCase> hostile_lines() {
  // 200000 characters in all, well under the 1048576 bytes a line may have, so it is the nesting
  // limit that answers and not the length limit.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // The preview is 60 characters: the first 57 of the value and three dots.
  const std::string shown = std::string(57, '[') + "...";
  // Shared by set, expect and call, as each of them reports the nesting in the same words.
  const std::string too_deep = "lists and objects nest deeper than 256 levels";
  // 1e309 is beyond the largest double, about 1.8e308, so reading the JSON already fails. 1e300
  // reads well and fails later, when the handler wants a float, whose largest value is about
  // 3.4e38; by then it is a number and prints as 1e+300. The overlong line is a comment, yet it is
  // refused too: the length counts even where the content would be skipped.
  return {
      {"SetOutOfRange", "set @/Runner:Runner speed 1e309",
       "set: expected the value in JSON, got 1e309 (the number 1e309 is out of range) (usage: "
       "set @/PATH:TYPE FIELD VALUE)"},
      {"SetDeep", "set @/Runner:Runner speed " + deep,
       "set: expected the value in JSON, got " + shown + " (" + too_deep +
           ") (usage: set @/PATH:TYPE FIELD VALUE)"},
      {"ExpectDeep", "expect field @/Runner:Runner speed " + deep,
       "expect: expected the expected value in JSON, got " + shown + " (" + too_deep +
           ") (usage: expect field @/PATH:TYPE FIELD VALUE)"},
      {"CallOutOfRange", "call @/Runner:Runner SetSpeed 1e309",
       "call: expected the argument in JSON, got 1e309 (the number 1e309 is out of range) "
       "(usage: call @/PATH:TYPE HANDLER [ARGUMENT])"},
      {"CallBeyondAFloat", "call @/Runner:Runner SetSpeed 1e300",
       "call: expected a number in the 32-bit float range, got 1e+300"},
      {"CallDeep", "call @/Runner:Runner Rename " + deep,
       "call: expected the argument in JSON, got " + shown + " (" + too_deep +
           ") (usage: call @/PATH:TYPE HANDLER [ARGUMENT])"},
      {"LoadFileOfAFolder", "load-file /tmp", "load-file: /tmp: is a folder, not a file"},
      {"LoadFileOfADevice", "load-file /dev/zero", "load-file: /dev/zero: is a device, not a file"},
      {"LineTooLong", "# " + std::string(2 * 1024 * 1024, 'x'),
       "the line is longer than 1048576 bytes"},
  };
}

// The labels name the tests, so a failure tells the kind of input without printing 200000 brackets
// as its name.
INSTANTIATE_TEST_SUITE_P(Hostile, HostileLineTest, ::testing::ValuesIn(hostile_lines()),
                         [](const auto& info) { return info.param.label; });

TEST_F(ScenarioDriverTest, LogLinesPrintAsTheyHappen) {
  EXPECT_EQ(run("load Track\nprint frame\ncall @/Runner:Runner Shout\nprint frame\n"), 0);
  // The log line stands between the two prints, so it is written when the handler runs and not
  // gathered until the end. The two spaces surround the runner's empty label. The frame is still 1
  // because a call doesn't advance the game.
  EXPECT_EQ(out.str(), "frame = 1\nlog: Runner  shouts\nframe = 1\n");
}

TEST_F(ScenarioDriverTest, SceneFilesLoadFromTheScriptsFolder) {
  // The process id keeps two runs of the tests from sharing, and deleting, one folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("scenario_driver_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "fixtures");
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the script loads it.
  std::ofstream(folder / "fixtures" / "tiny.json")
      << R"({"scene": "Tiny", "objects": [{"name": "Label",
             "components": [{"type": "UiText", "fields": {"text": "tiny"}}]}]})";
  // The script's name points into the scratch folder though no tiny.txt is written there: the text
  // comes from the string, and the name just tells load-file where "fixtures/tiny.json" starts
  // from. The fourth line asks for a file that doesn't exist, to see the error after a load that
  // worked.
  const int status =
      run("load-file fixtures/tiny.json\nprint scene\nprint text @/Label\nload-file missing.json\n",
          (folder / "tiny.txt").string());
  // The folder can go before the checks, which look at the status and the printed text alone.
  std::filesystem::remove_all(folder);
  // A scene file that can't be read counts as a broken line, not as a failed expectation.
  EXPECT_EQ(status, ScenarioDriver::kBrokenScript);
  // Compares just the beginning, because the error that follows contains the scratch folder's
  // path, which differs from run to run.
  EXPECT_THAT(out.str(), ::testing::StartsWith("scene = \"Tiny\"\ntext @/Label = \"tiny\"\n"));
  // Matches the end of the script's path with the line number, so the location is checked without
  // spelling out the folder.
  EXPECT_THAT(out.str(), HasSubstr("tiny.txt:4: load-file: "));
  EXPECT_THAT(out.str(), HasSubstr("missing.json"));
}

}  // namespace
}  // namespace trackpaws
