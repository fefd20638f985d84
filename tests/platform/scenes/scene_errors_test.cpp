// A scene file that does not read gets one log line naming the file, the object, the field and
// what was expected, and the scene that was running goes on.

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/json_text.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "scene_test_support.h"

namespace trackpaws {
namespace {

using scene_test::install_scene_test_types;
using scene_test::ScratchFolder;
using scene_test::Ticker;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One row of either table: the files to put down and the exact error they must give. Both tables
// run through the same test, so a new kind of error needs a row and no new test body.
struct BadScene {
  // Becomes the last part of the test's name, so it must be made of letters, digits or underscores
  // and differ from the other labels of its table.
  std::string label;
  // Files to write, relative to the scenes folder; "bad.json" is the scene loaded.
  std::vector<std::pair<std::string, std::string>> files;
  // The error after "Scene "Bad" failed to load, staying in "Good": "; {dir} is the folder.
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadScene. Without it a failing row would be printed as raw bytes rather than by its label.
void PrintTo(const BadScene& scene, std::ostream* out) {
  *out << scene.label;
}

// The text goes in as it stands, unchecked, so a row can pass one object, several parted by
// commas, or a faulty one.
std::string bad_scene(const std::string& objects) {
  return R"({"scene": "Bad", "objects": [)" + objects + "]}";
}

// A prefab that reads well: one Probe on its root and one child, Body. The override rows ask it
// for something it lacks, the child Tail, the component Ticker or the Probe field cont, so the
// error comes from the override.
const std::string kRunner = R"({"prefab": "runner", "object": {"name": "Runner",
  "components": [{"type": "Probe"}], "children": [{"name": "Body"}]}})";

std::vector<BadScene> bad_scenes() {
  // Stops right after "fields":, with the component, the list and the object still open. A row
  // adds the fields and closes the rest: in {"sped": 1}}]} the first brace ends the fields, the
  // second the component, the bracket the list and the last brace the object.
  const std::string probe_with = R"({"name": "A", "components": [{"type": "Probe", "fields": )";
  // Positions are line:column, both counted from 1. In SyntaxError the third line is three spaces
  // and {"name": "A",, which puts the second comma at column 17. NulCharacter gives the length 34
  // because a string built from the literal alone would stop before the NUL; the first line takes
  // 17 characters with its line break, so the NUL, the 34th, is at 2:17.
  return {
      {"SyntaxError",
       {{"bad.json", "{\"scene\": \"Bad\",\n \"objects\": [\n   {\"name\": \"A\",, }\n ]}"}},
       "{dir}/bad.json:3:17: not valid JSON: syntax error while parsing object key - unexpected "
       "','; expected string literal"},
      {"NoSceneName",
       {{"bad.json", R"({"objects": []})"}},
       R"({dir}/bad.json: expected a JSON object with a "scene" name, as in {"scene": "Menu"})"},
      {"UnknownKey",
       {{"bad.json", bad_scene(R"({"name": "A", "postion": [0, 0, 0]})")}},
       R"({dir}/bad.json: object "/A": unknown key "postion" (keys here: name, tag, active, )"
       R"(position, rotation, scale, survives, components, children, parent))"},
      {"WrongTypeOfObjectKey",
       {{"bad.json", bad_scene(R"({"name": "A", "active": "yes"})")}},
       R"({dir}/bad.json: object "/A", key "active": expected true or false, got "yes")"},
      {"UnknownComponentType",
       {{"bad.json", bad_scene(R"({"name": "A", "children": [
           {"name": "B", "components": [{"type": "Nope"}]}]})")}},
       R"({dir}/bad.json: object "/A/B": unknown component type "Nope")"},
      {"UnknownField",
       {{"bad.json", bad_scene(probe_with + R"({"sped": 1}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "sped": no such field (Probe )"
       R"(has: flag, count, speed, label, size, offset, turn, tint, mood, target, partner, )"
       R"(sound, laps, panels, onClick))"},
      {"WrongTypeOfField",
       {{"bad.json", bad_scene(probe_with + R"({"count": "three"}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "count": expected a whole )"
       R"(number, got "three")"},
      {"WrongTypeInList",
       {{"bad.json", bad_scene(probe_with + R"({"laps": [1, 2.5]}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "laps": item 1: expected a )"
       R"(whole number, got 2.5)"},
      {"MissingObject",
       {{"bad.json", bad_scene(probe_with + R"({"target": "@/Nowhere"}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "target": no object at )"
       R"("@/Nowhere")"},
      {"MissingComponent",
       {{"bad.json", bad_scene(probe_with + R"({"partner": "@/B:Probe"}}]},
           {"name": "B", "components": [{"type": "Ticker"}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "partner": no component )"
       R"("Probe" on "@/B" (it has Ticker))"},
      {"MissingResource",
       {{"bad.json", bad_scene(probe_with + R"({"sound": "sound:Nope"}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "sound": no resource )"
       R"("sound:Nope")"},
      {"RelativeReferenceOutsidePrefab",
       {{"bad.json", bad_scene(probe_with + R"({"target": "@./B"}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "target": "@./B" is relative )"
       R"(to a prefab's root ("@./") and only works inside prefabs)"},
      {"UnknownHandler",
       {{"bad.json", bad_scene(probe_with +
                               R"({"onClick": [{"target": "@/A:Probe", "handler": "Pong"}]}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "onClick": item 0: no handler )"
       R"("Pong" on Probe)"},
      {"HandlerArgumentOfWrongKind",
       {{"bad.json",
         bad_scene(probe_with +
                   R"({"onClick": [{"target": "@/A:Probe", "handler": "Add", "arg": "x"}]}}]})")}},
       R"({dir}/bad.json: object "/A", component "Probe", field "onClick": item 0: handler )"
       R"("Add" takes a whole number, the binding gives a string)"},
      {"DuplicatePath",
       {{"bad.json", bad_scene(R"({"name": "A", "children": [{"name": "B"}, {"name": "B"}]})")}},
       R"({dir}/bad.json: object "/A/B": another object already has this path (siblings need )"
       R"(different names))"},
      {"MissingParent",
       {{"bad.json", bad_scene(R"({"name": "A", "parent": "@/Nowhere"})")}},
       R"({dir}/bad.json: object "/Nowhere/A", key "parent": no object at "@/Nowhere")"},
      {"SurvivorBelowTheRoot",
       {{"bad.json", bad_scene(R"({"name": "A", "children": [{"name": "B", "survives": true}]})")}},
       R"({dir}/bad.json: object "/A/B", key "survives": only objects at the root of the scene )"
       R"(can survive scene changes)"},
      {"UnknownPrefab",
       {{"bad.json", bad_scene(R"({"prefab": "ghost", "name": "G"})")}},
       R"({dir}/bad.json: object "/G", key "prefab": unknown prefab "ghost" (there is no )"
       R"({dir}/prefabs/ghost.json))"},
      {"ErrorInsidePrefab",
       {{"prefabs/runner.json", R"({"prefab": "runner", "object": {"name": "Runner",
           "children": [{"name": "Body", "components": [{"type": "Probe", "fields": {"count": 1.5}}]}]}})"},
        {"bad.json", bad_scene(R"({"name": "Runners"}, {"prefab": "runner", "name": "Husky",
           "parent": "@/Runners"})")}},
       R"({dir}/prefabs/runner.json: object "/Runners/Husky/Body", component "Probe", field )"
       R"("count": expected a whole number, got 1.5)"},
      {"OverrideOfMissingChild",
       {{"prefabs/runner.json", kRunner},
        {"bad.json",
         bad_scene(
             R"({"prefab": "runner", "overrides": {"children": {"Tail": {"active": false}}}})")}},
       R"({dir}/bad.json: object "/Runner", overrides, key "children": prefab "runner" has no )"
       R"(child "Tail")"},
      {"OverrideOfMissingComponent",
       {{"prefabs/runner.json", kRunner},
        {"bad.json",
         bad_scene(
             R"({"prefab": "runner", "overrides": {"components": {"Ticker": {"ticks": 1}}}})")}},
       R"({dir}/bad.json: object "/Runner", overrides, component "Ticker": the object has no )"
       R"(such component (it has: Probe))"},
      {"OverrideOfMissingField",
       {{"prefabs/runner.json", kRunner},
        {"bad.json",
         bad_scene(
             R"({"prefab": "runner", "overrides": {"components": {"Probe": {"cont": 1}}}})")}},
       R"({dir}/bad.json: object "/Runner", component "Probe", field "cont": no such field )"
       R"((Probe has: flag, count, speed, label, size, offset, turn, tint, mood, target, )"
       R"(partner, sound, laps, panels, onClick))"},
      {"PrefabContainingItself",
       {{"prefabs/loop.json",
         R"({"prefab": "loop", "object": {"name": "Loop", "children": [{"prefab": "loop"}]}})"},
        {"bad.json", bad_scene(R"({"prefab": "loop"})")}},
       R"({dir}/prefabs/loop.json: object "/Loop/Loop": prefab "loop" contains itself)"},
      {"UnknownResourceKind",
       {{"bad.json", R"({"scene": "Bad", "resources": [{"kind": "smell", "name": "Rose"}]})"}},
       R"({dir}/bad.json: resource "smell:Rose": unknown resource kind "smell")"},
      {"NulCharacter",
       {{"bad.json", std::string("{\"scene\": \"Bad\",\n  \"objects\": []}\0", 34)}},
       "{dir}/bad.json:2:17: a NUL character, which no scene file holds"},
      {"KeyWrittenTwice",
       {{"bad.json", "{\"scene\": \"Bad\",\n  \"objects\": [{\"name\": \"A\", \"name\": \"B\"}]}"}},
       R"({dir}/bad.json:2:29: the key "name" is written twice in one object)"},
      {"ResourceOfWrongShape",
       {{"bad.json",
         R"({"scene": "Bad", "resources": [{"kind": "sound", "name": "Boom", "length": "long"}]})"}},
       R"({dir}/bad.json: resource "sound:Boom": expected "length": a number of seconds)"},
  };
}

class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFileErrors, LogOneClearLineAndKeepTheRunningScene) {
  Runtime rt;
  install_scene_test_types(rt);
  ScratchFolder folder;
  rt.scenes().register_scene("Good",
                             [](Scene& s) { s.create_object("Clock").add_component<Ticker>(); });
  // Registration reads the file for its name and throws when it does not parse, so bad.json first
  // goes in as a valid scene. The row's files replace it below, and it is the load that meets the
  // fault.
  register_scene_file(rt, folder.write("bad.json", R"({"scene": "Bad"})"));
  rt.scenes().load("Good");
  rt.frame(1.0 / 60);
  for (const auto& [name, text] : GetParam().files)
    folder.write(name, text);
  // ElementsAre wants exactly one line, so whatever was logged up to here is dropped.
  rt.log().clear();

  rt.scenes().load("Bad");
  rt.frame(1.0 / 60);
  rt.frame(1.0 / 60);

  std::string error = GetParam().error;
  // An error can hold {dir} more than once, as UnknownPrefab does, so the search starts again
  // after a replacement. It ends because the folder's path does not contain {dir} itself; 5 is the
  // length of that mark.
  for (auto at = error.find("{dir}"); at != std::string::npos; at = error.find("{dir}"))
    error.replace(at, 5, folder.path().string());
  EXPECT_THAT(rt.log().lines(),
              ElementsAre("Scene \"Bad\" failed to load, staying in \"Good\": " + error));
  EXPECT_EQ(rt.scenes().active_scene_name(), "Good");
  // One tick from the frame before the load and two from the frames after it. Fewer would mean
  // that Good was restarted or missed a frame.
  EXPECT_EQ(rt.scenes().find("Clock")->get_component<Ticker>()->ticks, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(bad_scenes()),
                         [](const auto& info) { return info.param.label; });

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// A chain of `levels` objects, each the only child of the one before.
std::string children_chain(int levels) {
  // Two levels give {"name": "C", "children": [{"name": "C"}]}. The 120 levels used below open 120
  // objects and 119 lists, plus 2 for the scene and its own list: 241, under the JSON bound of
  // 256. The bound of 100 objects is therefore the one that is met.
  return repeated(R"({"name": "C", "children": [)", levels - 1) + R"({"name": "C"})" +
         repeated("]}", levels - 1);
}

// Objects at the root, each put under the one before by "parent".
std::string parent_chain(int levels) {
  // The text stays flat, so the JSON nests no deeper however long the chain is; what grows is the
  // objects' paths. The second object has the parent @/C, the third @/C/C, and one name serves
  // throughout because the paths differ.
  std::string objects = R"({"name": "C"})";
  std::string path = "@/C";
  for (int i = 1; i < levels; ++i) {
    objects += R"(, {"name": "C", "parent": ")" + path + "\"}";
    path += "/C";
  }
  return objects;
}

// A prefab holding ten instances of the next one: 10^levels objects when expanded.
std::vector<std::pair<std::string, std::string>> branching_prefabs(int levels) {
  // Six levels make 1 + 10 + 100 + 1000 + 10000 + 100000 = 111111 objects. One p1 instance brings
  // 11111 of them, so the root with N0 to N8 comes to 1 + 99999 = 100000, exactly the bound, and
  // N9 is the object that goes over it.
  std::vector<std::pair<std::string, std::string>> files;
  for (int level = 0; level < levels; ++level) {
    std::string children;
    // The last prefab has no next one to hold, so its list stays empty. Without the first
    // condition it would name a prefab file that is not written.
    for (int i = 0; level + 1 < levels && i < 10; ++i) {
      children += std::string(i ? ", " : "") + R"({"prefab": "p)" + std::to_string(level + 1) +
                  R"(", "name": "N)" + std::to_string(i) + "\"}";
    }
    files.push_back({"prefabs/p" + std::to_string(level) + ".json",
                     R"({"prefab": "p)" + std::to_string(level) +
                         R"(", "object": {"name": "P", "children": [)" + children + "]}}"});
  }
  files.push_back({"bad.json", bad_scene(R"({"prefab": "p0"})")});
  return files;
}

// Hostile files: numbers no double holds, nesting past the bound wherever JSON is written,
// chains of objects past the bound. Each is refused with its place and nothing overflows.
std::vector<BadScene> hostile_scenes() {
  // The brackets balance, so depth is the one thing wrong. An expected column is that of the first
  // bracket plus 256, less the levels already open. In DeepNestingInAField the first bracket is at
  // column 10 with six levels open, so level 257 opens at 10 + 256 - 6 = 260.
  const std::string deep = repeated("[", 100'000) + repeated("]", 100'000);
  // 400 digits are beyond a double, which ends near 1.8e308, a number of 309 digits. The error
  // shows the sign and 56 digits, then three dots, 60 characters in total.
  const std::string digits(400, '7');
  const std::string probe_with =
      "{\"scene\": \"Bad\", \"objects\": [{\"name\": \"A\", \"components\": [{\"type\": "
      "\"Probe\", \"fields\":\n";
  const std::string too_deep = "lists and objects nest deeper than 256 levels";
  return {
      {"NumberBeyondADouble",
       {{"bad.json", probe_with + R"({"speed": 1e309}}]}]})"}},
       "{dir}/bad.json:2:11: the number 1e309 is out of range"},
      {"WholeNumberBeyondADouble",
       {{"bad.json", probe_with + R"({"count": -)" + digits + "}}]}]}"}},
       "{dir}/bad.json:2:11: the number -" + digits.substr(0, 56) + "... is out of range"},
      {"DeepNestingInAField",
       {{"bad.json", probe_with + R"({"laps": )" + deep + "}}]}]}"}},
       "{dir}/bad.json:2:" + std::to_string(10 + 256 - 6) + ": " + too_deep},
      {"DeepNestingInAnEntry",
       {{"bad.json", "{\"scene\": \"Bad\",\n\"objects\": " + deep + "}"}},
       "{dir}/bad.json:2:" + std::to_string(12 + 256 - 1) + ": " + too_deep},
      {"DeepNestingInAResource",
       {{"bad.json", "{\"scene\": \"Bad\", \"resources\": [{\"kind\": \"sound\",\n\"length\": " +
                         deep + "}]}"}},
       "{dir}/bad.json:2:" + std::to_string(11 + 256 - 3) + ": " + too_deep},
      {"DeepNestingInAPrefab",
       {{"prefabs/runner.json", "{\"prefab\": \"runner\",\n\"object\": " + deep + "}"},
        {"bad.json", bad_scene(R"({"prefab": "runner"})")}},
       "{dir}/prefabs/runner.json:2:" + std::to_string(11 + 256 - 1) + ": " + too_deep},
      {"LongChainOfChildren",
       {{"bad.json", bad_scene(children_chain(120))}},
       "{dir}/bad.json: object \"" + repeated("/C", 28) +
           "/...\": objects nest deeper than 100 levels (through \"children\", \"parent\" or "
           "prefabs)"},
      {"LongChainOfParents",
       {{"bad.json", bad_scene(parent_chain(150))}},
       "{dir}/bad.json: object \"" + repeated("/C", 28) +
           "/...\": objects nest deeper than 100 levels (through \"children\", \"parent\" or "
           "prefabs)"},
      {"PrefabComponentsBeyondTheBound",
       {{"prefabs/heavy.json",
         R"({"prefab": "heavy", "object": {"name": "H", "components": [)" +
             repeated(R"({"type": "Probe", "fields": {"count": 1, "speed": 2}}, )", 999) +
             R"({"type": "Probe"}]}})"},
        {"bad.json", bad_scene(R"({"name": "Heavies", "children": [)" +
                               [] {
                                 std::string heavies;
                                 // One instance counts 999 components at 3 (itself and two fields)
                                 // and one bare Probe: 2998. H0 to H666 make 667 * 2998 = 1999666,
                                 // and H667 passes 2000000, so 700 instances are enough to get
                                 // there.
                                 for (int i = 0; i < 700; ++i)
                                   heavies += std::string(i ? ", " : "") +
                                              R"({"prefab": "heavy", "name": "H)" +
                                              std::to_string(i) + "\"}";
                                 return heavies;
                               }() +
                               "]}")}},
       "{dir}/prefabs/heavy.json: object \"/Heavies/H667\", component \"Probe\": the scene has "
       "more than 2000000 components and field values"},
      // A prefab holding one long list, placed often: each instance counts every item.
      {"PrefabListsBeyondTheBound",
       {{"prefabs/long.json", R"({"prefab": "long", "object": {"name": "L", "components": [)"
                              R"({"type": "Probe", "fields": {"laps": [)" +
                                  repeated("1, ", 29'999) + R"(1]}}]}})"},
        {"bad.json", bad_scene(R"({"name": "Longs", "children": [)" +
                               [] {
                                 std::string longs;
                                 // The list has 29999 + 1 = 30000 items. The 66 instances L0 to
                                 // L65 stay near 1980000, and L66 takes the total past 2000000,
                                 // well before the hundredth.
                                 for (int i = 0; i < 100; ++i)
                                   longs += std::string(i ? ", " : "") +
                                            R"({"prefab": "long", "name": "L)" + std::to_string(i) +
                                            "\"}";
                                 return longs;
                               }() +
                               "]}")}},
       "{dir}/prefabs/long.json: object \"/Longs/L66\", component \"Probe\": the scene has "
       "more than 2000000 components and field values"},
      {"PrefabsExpandingBeyondTheObjectBound", branching_prefabs(6),
       "{dir}/prefabs/p1.json: object \"/P/N9\": the scene has more than 100000 "
       "objects"},
  };
}

INSTANTIATE_TEST_SUITE_P(Hostile, SceneFileErrors, ::testing::ValuesIn(hostile_scenes()),
                         [](const auto& info) { return info.param.label; });

// Whatever stands in a prefab's place is said for what it is, and a pipe never holds the game.
TEST(SceneFileErrorsTest, PrefabThatIsNoFileIsSaidForWhatItIs) {
  namespace fs = std::filesystem;
  // LinkLoop makes a link whose target is its own file name, which resolves beside the link and so
  // leads back to it. DanglingLink points at a name that is not in the folder.
  const struct {
    const char* label;
    // Puts something other than a file at the prefab's path. It returns void, which ASSERT_EQ in
    // the Fifo case needs, and a failure there leaves this function, not the test.
    std::function<void(const fs::path&)> make;
    std::string reason;
  } cases[] = {
      {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is a named pipe (FIFO), not a file"},
      {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"LinkLoop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "is a symbolic link in a loop (it leads back to itself)"},
      {"Device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       "is a device, not a file"},
      {"DanglingLink", [](const fs::path& p) { fs::create_symlink("gone.json", p); },
       "is a symbolic link to nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Runtime rt;
    install_scene_test_types(rt);
    ScratchFolder folder;
    const fs::path prefab = folder.path() / "prefabs" / "odd.json";
    c.make(prefab);
    // The scene file itself reads well, so it registers without an error; the odd prefab is met
    // when the scene is loaded.
    register_scene_file(rt, folder.write("bad.json", bad_scene(R"({"prefab": "odd"})")));
    rt.log().clear();
    rt.scenes().load("Bad");
    rt.frame(1.0 / 60);
    const std::string file = folder.path().string() + "/bad.json";
    EXPECT_THAT(rt.log().lines(),
                ElementsAre("Scene \"Bad\" failed to load, staying in \"\": " + file +
                            ": object \"/odd\", key \"prefab\": prefab \"odd\" can't be read: " +
                            prefab.string() + ": " + c.reason));
  }
}

// No component types are installed here: registration needs the scene's name, not its objects.
TEST(SceneFileRegistration, RefusesFilesThatDoNotReadOrHaveNoName) {
  Runtime rt;
  ScratchFolder folder;
  EXPECT_THROW(register_scene_file(rt, folder.write("a.json", "{\"scene\": ")), SceneError);
  EXPECT_THROW(register_scene_file(rt, folder.write("b.json", "[1, 2]")), SceneError);
  EXPECT_THROW(register_scene_file(rt, folder.path() / "missing.json"), SceneError);
  // The scene goes by the name written in the file, not by the file's own name, and that name is
  // returned.
  EXPECT_EQ(register_scene_file(rt, folder.write("c.json", R"({"scene": "Menu"})")), "Menu");
  EXPECT_TRUE(rt.scenes().has_scene("Menu"));
}

// What stands at a scene file's path may be no file at all, or far too big to be a scene.
TEST(SceneFileRegistration, RefusesWhatIsNotAFileOfSceneSize) {
  Runtime rt;
  ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "folder.json");
  const std::filesystem::path big = folder.write("big.json", "{\"scene\": \"Big\"}");
  // One byte past the limit of 4194304. The file grows with zero bytes, yet the expected error
  // speaks of its size, so the size has to be checked before the content.
  std::filesystem::resize_file(big, kMaxTextFileBytes + 1);
  const struct {
    std::filesystem::path path;
    std::string error;
  } cases[] = {
      {folder.path() / "folder.json", "is a folder, not a file"},
      {"/dev/null", "is a device, not a file"},
      {big, "is larger than 4194304 bytes, the most a file the game reads may hold"},
      {folder.path() / "missing.json", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // EXPECT_THROW would not compare the message, hence the try block. ADD_FAILURE does not end
    // the test, so the remaining paths are still tried.
    try {
      register_scene_file(rt, c.path);
      ADD_FAILURE() << "registered";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.what(), c.path.string() + ": " + c.error);
    }
  }
}

TEST(SceneFileRegistration, FolderSkipsBadFilesWithOneLineEach) {
  Runtime rt;
  ScratchFolder folder;
  // The // comment after the object is accepted: Menu is registered below and no line is logged
  // about this file.
  folder.write("menu.json", R"({"scene": "Menu"} // the title screen)");
  folder.write("race.json", R"({"scene": "Race"})");
  folder.write("race_copy.json", R"({"scene": "Race"})");
  // 18 characters and no closing brace, so the input ends at column 19, as the expected line says.
  folder.write("broken.json", "{\"scene\": \"Broken\"");
  folder.write("nameless.json", "{}");
  // This file and the prefab below are passed over in silence: neither has a line in the expected
  // list.
  folder.write("notes.txt", "not a scene");
  folder.write("prefabs/runner.json", R"({"prefab": "runner", "object": {"name": "Runner"}})");

  register_scene_folder(rt, folder.path());

  const std::string dir = folder.path().string();
  // The order counts. The files that give no scene name come first, and the two that share a name
  // follow in one line for the pair.
  const std::vector<std::string> said = {
      "Scene file skipped: " + dir +
          "/broken.json:1:19: not valid JSON: syntax error while parsing object - unexpected end "
          "of input; expected '}'",
      "Scene file skipped: " + dir +
          R"(/nameless.json: expected a JSON object with a "scene" name, as in {"scene": "Menu"})",
      "Scene files skipped: " + dir + "/race.json and " + dir +
          R"(/race_copy.json declare the same scene "Race"; none of them is used)"};
  EXPECT_THAT(rt.log().lines(), ElementsAreArray(said));
  EXPECT_THAT(rt.notices().all(), ElementsAreArray(said));
  EXPECT_TRUE(rt.scenes().has_scene("Menu"));
  EXPECT_FALSE(rt.scenes().has_scene("Race"));
  EXPECT_FALSE(rt.scenes().has_scene("runner"));

  // A second runtime starts with its own log, so the line counted here comes from the missing
  // folder, which is logged and not thrown.
  Runtime other;
  register_scene_folder(other, folder.path() / "nowhere");
  // ASSERT ends the test when the count is wrong, so the element below is not read from an empty
  // list.
  ASSERT_EQ(other.log().lines().size(), 1u);
  EXPECT_THAT(other.log().lines()[0],
              ::testing::StartsWith("Scene folder \"" + dir + "/nowhere\" couldn't be read: "));
}

}  // namespace
}  // namespace trackpaws
