// Tests of the looks components as scene files declare them: shapes, sets and their dumps.
#include "platform/looks/looks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/media/media.h"
#include "platform/paths/path.h"
#include "platform/paths/path_mover.h"
#include "platform/paths/paths.h"
#include "platform/scenes/scene_files.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// Every test gets a fresh runtime and log. Paths and media are installed besides the looks because
// the scenes below put paths, movers and clip players next to them.
class LooksTest : public ::testing::Test {
 protected:
  LooksTest() {
    install_paths(rt);
    install_media(rt);
    install_looks(rt);
  }

  // Two species are known, Tiger and Hare (which bounds).
  void load(const std::string& objects) {
    // The objects' text is spliced into a JSON list: several objects are parted by commas, with no
    // brackets around them. A new load replaces the scene, so references into the earlier one must
    // not be used after it.
    folder.load(rt, R"({"scene": "Looks", "resources": [
      {"kind": "species", "name": "Tiger", "body": [0.45, 0.48, 1.35], "pattern": "stripes"},
      {"kind": "species", "name": "Hare", "gait": "bound", "ears": "long"}],
      "objects": [)" + objects +
                        "]}");
  }
  // The path must name an object of the current scene that has a T: both pointers are followed
  // unchecked.
  template <class T>
  T& component(const std::string& path) {
    return *rt.scenes().current()->object_at(path)->get_component<T>();
  }
  // A part of a line is enough, and lines of earlier loads count too. A test that loads several
  // scenes clears the log between them, or an old line could pass for a new one.
  bool logged(const std::string& part) {
    for (const std::string& line : rt.log().lines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  Runtime rt;
  SceneTextFolder folder;
};

TEST_F(LooksTest, SceneFilesGiveEveryLookItsValues) {
  load(R"(
    {"name": "Track", "components": [
      {"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 10]]}},
      {"type": "TrackRibbon", "fields": {"path": "@/Track:Path", "width": 6, "color": "#806040",
                                         "edgeColor": [1, 0, 0]}}]},
    {"name": "Post", "components": [
      {"type": "MeshShape", "fields": {"primitive": "capsule", "size": [0.5, 2, 0.5],
                                       "color": [0.1, 0.2, 0.3]}}]},
    {"name": "Tiger", "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Tiger", "bodyColor": "#e08a2e",
                                         "accentColor": "#222222", "scale": 1.5}}]})");
  const auto& ribbon = component<TrackRibbon>("/Track");
  // The reference text has become a pointer to the very component on the object, not to one with
  // equal values.
  EXPECT_EQ(ribbon.path, &component<Path>("/Track"));
  EXPECT_EQ(ribbon.width, 6.0f);
  // A colour of three numbers gets an alpha of 1.
  EXPECT_EQ(ribbon.edgeColor, (Color{1, 0, 0, 1}));
  const auto& post = component<MeshShape>("/Post");
  EXPECT_EQ(post.primitive, Primitive::Capsule);
  EXPECT_EQ(post.size, glm::vec3(0.5f, 2.0f, 0.5f));
  EXPECT_EQ(post.color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
  const auto& tiger = component<AnimalModel>("/Tiger");
  ASSERT_NE(tiger.species, nullptr);
  EXPECT_EQ(tiger.species->name(), "Tiger");
  EXPECT_EQ(tiger.species->pattern, CoatPattern::Stripes);
  EXPECT_EQ(tiger.species->body, glm::vec3(0.45f, 0.48f, 1.35f));
  EXPECT_EQ(tiger.scale, 1.5f);
  // The dump turns the pointer back into the text a scene file would hold, so that it can be
  // loaded again.
  EXPECT_EQ(dump_component(tiger)["fields"]["species"], "species:Tiger");
}

// Each case puts one bad component after a plain MeshShape on the same object. The ribbon's case
// needs that first shape: its reference finds a real component, so the error is about the type and
// not about a missing target.
TEST_F(LooksTest, UnknownPrimitivesAndKindsNameTheChoices) {
  const struct {
    const char* component;
    const char* error;
  } cases[] = {
      {R"({"type": "MeshShape", "fields": {"primitive": "cube"}})",
       R"(field "primitive": expected one of "box", "sphere", "cylinder", "capsule", "plane")"},
      {R"({"type": "AnimalModel", "fields": {"species": "species:Dragon"}})",
       R"(field "species": )"},
      {R"({"type": "TrackRibbon", "fields": {"path": "@/Thing:MeshShape"}})",
       R"(field "path": expected a component of the field's type)"},
  };
  for (const auto& c : cases) {
    rt.log().clear();
    load(std::string(R"({"name": "Thing", "components": [{"type": "MeshShape"}, )") + c.component +
         "]}");
    EXPECT_TRUE(logged(c.error)) << c.component;
  }
}

// Unlike a misspelt primitive, a number out of range costs only itself: the scene loads and the
// value is replaced. Sizes are mended axis by axis, [2, -1, 3] becoming [2, 1, 3]. A size may be
// 0, while a width or a scale must be above it.
TEST_F(LooksTest, SizesThatCantBeDrawnAreLoggedAndReplaced) {
  load(R"(
    {"name": "Flat", "components": [{"type": "MeshShape", "fields": {"size": [2, -1, 3]}}]},
    {"name": "Road", "components": [{"type": "TrackRibbon", "fields": {"width": 0}}]},
    {"name": "Ghost", "components": [{"type": "AnimalModel", "fields": {"scale": -2}}]})");
  EXPECT_TRUE(logged(R"(AnimalModel on "/Ghost": no species; nothing is drawn)"));
  EXPECT_EQ(component<MeshShape>("/Flat").size, glm::vec3(2.0f, 1.0f, 3.0f));
  EXPECT_TRUE(logged(R"(MeshShape on "/Flat": size y -1 is not a number of 0 or above; using 1)"));
  EXPECT_EQ(component<TrackRibbon>("/Road").width, 4.0f);
  EXPECT_TRUE(logged(R"(TrackRibbon on "/Road": width 0 is not a number above 0; using 4)"));
  EXPECT_EQ(component<AnimalModel>("/Ghost").scale, 1.0f);
  EXPECT_TRUE(logged(R"(AnimalModel on "/Ghost": scale -2 is not a number above 0; using 1)"));
}

// A ShapeSet's rows read from their short lists, and its dump reads back as the same rows.
TEST_F(LooksTest, ShapeSetRowsReadAndDumpAsWritten) {
  load(R"(
    {"name": "Stand", "components": [{"type": "ShapeSet", "fields": {"shapes": [
      ["box", [0, 0.5, -25], [50, 1, 2], "#8d99ae"],
      ["capsule", [-24, 1.45, -25.2], [0.45, 0.8, 0.35], [0.9, 0.2, 0.3, 0.5]],
      ["plane", [1, 2, 3], [4, 0, 6], "#ffffff", [0, 90, 0]]]}}]})");
  const auto& stand = component<ShapeSet>("/Stand");
  ASSERT_EQ(stand.shapes.size(), 3u);
  const ShapeRow& seat = stand.shapes[1];
  EXPECT_EQ(seat.primitive, Primitive::Capsule);
  EXPECT_EQ(seat.position, glm::vec3(-24.0f, 1.45f, -25.2f));
  EXPECT_EQ(seat.size, glm::vec3(0.45f, 0.8f, 0.35f));
  EXPECT_EQ(seat.color, (Color{0.9f, 0.2f, 0.3f, 0.5f}));
  // A row without a turn gets the identity; glm's constructor takes w first.
  EXPECT_EQ(seat.turn, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // A quarter turn about y takes the row's x axis to -z.
  const glm::vec4 across = stand.shapes[2].placement() * glm::vec4(1, 0, 0, 0);
  // With w at 0 the row's position has no part in the result. Its length of 1, where the row's
  // size along x is 4, shows that the placement holds the turn and the position but not the size.
  EXPECT_NEAR(across.z, -1.0f, 1e-6f);
  EXPECT_EQ(stand.shapes[2].placement()[3], glm::vec4(1, 2, 3, 1));

  const std::vector<ShapeRow> written = stand.shapes;  // the scene goes with the next load
  const Json dumped = dump_component(stand)["fields"]["shapes"];
  EXPECT_EQ(dumped[0][0], "box");
  EXPECT_EQ(dumped[0][1], Json::parse("[0, 0.5, -25]"));
  EXPECT_EQ(dumped[1].size(), 4u) << "a row without a turn is written without one";
  EXPECT_EQ(dumped[2].size(), 5u);
  // The dumped list goes back in unedited, so whatever the dump writes has to be valid as a
  // scene's field.
  load(R"({"name": "Again", "components": [{"type": "ShapeSet", "fields": {"shapes": )" +
       dumped.dump() + "}}]}");
  const auto& again = component<ShapeSet>("/Again");
  ASSERT_EQ(again.shapes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.shapes[i].primitive, written[i].primitive) << i;
    EXPECT_EQ(again.shapes[i].position, written[i].position) << i;
    EXPECT_EQ(again.shapes[i].size, written[i].size) << i;
    EXPECT_EQ(again.shapes[i].color, written[i].color) << i;
    // The turn passes through Euler angles in degrees on its way, which rounds it, so it can't be
    // compared exactly like the other values. For unit quaternions a dot product of 1 means the
    // same rotation.
    EXPECT_NEAR(glm::dot(again.shapes[i].turn, written[i].turn), 1.0f, 1e-6f) << i;
  }
}

// A row that cannot be read fails the scene with an error naming the row and its wrong value.
TEST_F(LooksTest, BadShapeSetRowsNameTheRowAndTheValue) {
  // Each row has a single thing wrong, taken in the order of a row's parts: its length, its form,
  // then primitive, position, size, colour and turn.
  const struct {
    const char* row;
    const char* error;
  } cases[] = {
      {R"(["box", [0, 0, 0], [1, 1, 1]])",
       R"(item 1: expected a row [primitive, position, size, colour] or [primitive, position, )"
       R"(size, colour, turn], got ["box",)"},
      {R"({"primitive": "box"})", R"(item 1: expected a row [primitive, position, size, colour])"},
      {R"(["cube", [0, 0, 0], [1, 1, 1], "#ffffff"])",
       R"(item 1: primitive: expected one of "box", "sphere", "cylinder", "capsule", "plane")"},
      {R"(["box", [0, 0], [1, 1, 1], "#ffffff"])",
       R"(item 1: position: expected a list of 3 numbers, got [0,0])"},
      {R"(["box", [0, 0, 0], [1, -2, 1], "#ffffff"])",
       R"(item 1: size: expected sizes of 0 or above, got [1,-2,1])"},
      {R"(["box", [0, 0, 0], [1, 1, 1], "white"])", R"(item 1: colour: expected )"},
      {R"(["box", [0, 0, 0], [1, 1, 1], "#ffffff", [0, "y", 0]])",
       R"(item 1: turn: expected Euler angles [x, y, z] in degrees)"},
  };
  // A good row stands before the bad one, so the error must say item 1: items count from 0, and a
  // message that always named the first would not pass.
  for (const auto& c : cases) {
    rt.log().clear();
    load(std::string(
             R"({"name": "Stand", "components": [{"type": "ShapeSet", "fields": {"shapes": [)"
             R"(["box", [0, 0, 0], [1, 1, 1], "#ffffff"], )") +
         c.row + "]}}]}");
    EXPECT_TRUE(
        logged(std::string(R"(object "/Stand", component "ShapeSet", field "shapes": )") + c.error))
        << c.row;
    // Here the bad value is not replaced as a MeshShape's size is: no scene is current after the
    // failed load.
    EXPECT_EQ(rt.scenes().current(), nullptr) << c.row;
  }
}

// The fixture has already installed the looks once, so this call is the second on the same
// runtime.
TEST_F(LooksTest, InstallingTwiceKeepsOneRegistration) {
  EXPECT_NO_THROW(install_looks(rt));
  EXPECT_NE(rt.registry().find("AnimalModel"), nullptr);
}

// A runner with a "Run" and a "Walk" clip; which one plays is up to the test.
class AnimalPoseTest : public LooksTest {
 protected:
  // Runs after the fixture's constructor, when the component types are known. No clip starts by
  // itself, so the legs stay at rest until a test plays one. The two pointers belong to this
  // scene, and a test that loaded another would have to fetch them again.
  void SetUp() override {
    load(R"({"name": "Dog", "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Tiger", "walkClip": "Walk",
                                         "runClip": "Run"}},
      {"type": "ClipPlayer", "fields": {"playAutomatically": false, "clips": [
        {"name": "Run", "length": 0.5}, {"name": "Walk", "length": 1.0}]}}]})");
    animal = &component<AnimalModel>("/Dog");
    clips = &component<ClipPlayer>("/Dog");
  }
  // The front-left leg's swing over `frames` frames.
  std::vector<float> front_leg(int frames) {
    // Steps the whole runtime by a sixtieth of a second and samples after each step, so 30 frames
    // are half a second. Calls carry on from where the last one stopped. A foot's x is its swing
    // forward and back, its y the lift.
    std::vector<float> swings;
    for (int i = 0; i < frames; ++i) {
      rt.frame(1.0 / 60);
      swings.push_back(animal->pose().feet[AnimalPose::FrontLeft].x);
    }
    return swings;
  }
  // How far the swing ranges from its lowest to its highest value, whatever its middle is. The
  // list must not be empty, since both iterators are followed.
  static float spread(const std::vector<float>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
  }

  AnimalModel* animal = nullptr;
  ClipPlayer* clips = nullptr;
};

TEST_F(AnimalPoseTest, StandsStillWithoutAClip) {
  // Compared exactly: with no clip playing, each sample has to be the same number, not merely a
  // close one.
  EXPECT_EQ(spread(front_leg(30)), 0.0f);
  EXPECT_EQ(animal->pose().tail_swing, 0.0f);
}

TEST_F(AnimalPoseTest, LegsSwingWiderRunningThanWalking) {
  clips->play("Walk");
  // Sixty frames are one second: the Walk clip's whole length and twice that of Run, so both
  // spreads come from full swings and not from part of one.
  const float walking = spread(front_leg(60));
  clips->play("Run");
  const float running = spread(front_leg(60));
  EXPECT_GT(walking, 0.2f);
  EXPECT_GT(running, walking);
}

TEST_F(AnimalPoseTest, TheClipsSpeedSetsThePace) {
  clips->play("Run");
  // The speed is set after the clip is played; at 0 the clip is playing but its time stands still,
  // and the legs with it.
  clips->set_speed("Run", 0.0f);
  EXPECT_EQ(spread(front_leg(20)), 0.0f);

  // At half speed the legs take twice as many frames to come back to the same swing.
  auto frames_to_repeat = [&](float speed) {
    // Each measurement starts the clip anew, so that the first doesn't decide where in its swing
    // the second begins.
    clips->stop();
    clips->play("Run");
    clips->set_speed("Run", speed);
    const std::vector<float> swings = front_leg(200);
    for (std::size_t i = 2; i < swings.size(); ++i) {
      // A leg passes the same place twice in a cycle, once going forward and once going back.
      // Without comparing the direction, the passage the other way could be taken for the end of
      // the cycle.
      const bool same_way = (swings[i] > swings[i - 1]) == (swings[1] > swings[0]);
      if (std::abs(swings[i] - swings[0]) < 1e-3f && same_way) return static_cast<int>(i);
    }
    // No repeat within the 200 frames; 0 matches neither of the counts expected below.
    return 0;
  };
  // The Run clip lasts 0.5 s, which is 30 frames of 1/60 s; at half speed it takes 1 s, or 60
  // frames.
  EXPECT_EQ(frames_to_repeat(1.0f), 30);
  EXPECT_EQ(frames_to_repeat(0.5f), 60);
}

// The model names Sprint as its running clip, while the player also has a clip called Run. Only
// the first may move the legs, which shows that the name Run means nothing by itself.
TEST_F(LooksTest, GaitsComeFromTheModelsFieldsNotFromClipNames) {
  load(R"({"name": "Hare", "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Hare", "runClip": "Sprint"}},
      {"type": "ClipPlayer", "fields": {"playAutomatically": false, "clips": [
        {"name": "Sprint", "length": 0.5}, {"name": "Run", "length": 0.5}]}}]})");
  auto& clips = component<ClipPlayer>("/Hare");
  const auto& hare = component<AnimalModel>("/Hare");
  // Plays half a second, one length of either clip, and returns the farthest the leg got from its
  // rest in either direction. The forelegs are compared in every frame, also while they stand
  // still.
  auto widest_swing = [&] {
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
      rt.frame(1.0 / 60);
      widest = std::max(widest, std::abs(hare.pose().feet[AnimalPose::FrontLeft].x));
      // A bounding species moves its forelegs together.
      EXPECT_EQ(hare.pose().feet[AnimalPose::FrontLeft], hare.pose().feet[AnimalPose::FrontRight]);
    }
    return widest;
  };
  clips.play("Run");
  EXPECT_EQ(widest_swing(), 0.0f) << "a clip called Run is only an idle breath here";
  clips.play("Sprint");
  EXPECT_GT(widest_swing(), 0.1f);
}

TEST_F(LooksTest, OnAPathTheStridesFollowTheGroundCovered) {
  // A tiger galloping on a long straight: its legs cycle once per stride length covered,
  // whatever the clip's own speed. At a gallop's quickest its strides lengthen with the pace
  // rather than quicken: twice as fast, they cover twice the ground in the same frames.
  load(R"({"name": "Lane", "components": [
      {"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 500]]}}]},
    {"name": "Hare", "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Tiger", "runClip": "Run"}},
      {"type": "ClipPlayer", "fields": {"playAutomatically": false, "clips": [
        {"name": "Run", "length": 0.5}]}},
      {"type": "PathMover", "fields": {"path": "@/Lane:Path", "speed": 4}}]})");
  auto& clips = component<ClipPlayer>("/Hare");
  auto& mover = component<PathMover>("/Hare");
  const auto& hare = component<AnimalModel>("/Hare");
  clips.play("Run");
  mover.start();
  // Frames until the front leg's swing turns from forward to back again.
  auto frames_per_stride = [&] {
    // A turn is a frame in which the swing drops after having risen in the frame before. Three are
    // collected and the last two give the length, so the stride in which the clip's speed or the
    // pace has just changed is left out.
    std::vector<int> turns;
    float before = hare.pose().feet[AnimalPose::FrontLeft].x, rising = 0.0f;
    for (int frame = 0; frame < 400 && turns.size() < 3; ++frame) {
      rt.frame(1.0 / 60);
      const float now = hare.pose().feet[AnimalPose::FrontLeft].x;
      if (rising > 0.0f && now < before) turns.push_back(frame);
      rising = now - before;
      before = now;
    }
    // Fewer than three turns in 400 frames give 0.
    return turns.size() < 3 ? 0 : turns[2] - turns[1];
  };
  const int at_four = frames_per_stride();
  clips.set_speed("Run", 3.0f);
  // One frame of difference is allowed because a turn falls somewhere between two frames. If the
  // clip's speed drove the legs, a stride would now take a third of the frames.
  EXPECT_NEAR(frames_per_stride(), at_four, 1) << "the clip's speed changed the stride";
  mover.change_speed(8.0f);
  EXPECT_NEAR(frames_per_stride(), at_four, 1);
  // Legs that never moved would give 0 three times over and pass both comparisons above; this
  // rules that out.
  EXPECT_GT(at_four, 10);
}

TEST_F(LooksTest, FlakesFallInsideTheirBoxInTheirColoursAndBadValuesAreReplaced) {
  load(R"({"name": "Confetti", "position": [10, 5, 0], "components": [
      {"type": "ParticleBurst", "fields": {"count": 30, "area": [4, 2, 4], "fallSpeed": 2,
                                           "colors": ["#ff0000", "#0000ff"]}}]},
    {"name": "Odd", "components": [
      {"type": "ParticleBurst", "fields": {"count": -3, "flakeSize": 0, "colors": []}}]})");
  const auto& burst = component<ParticleBurst>("/Confetti");
  // The flakes are asked for by time alone, with no frame run between, so both lists can be
  // compared flake by flake.
  const auto now = burst.flakes(1.0), later = burst.flakes(1.02);
  ASSERT_EQ(now.size(), 30u);
  int fell = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // Flakes are placed in the world, so the object's position comes off first. What remains is
    // held to half the area, 2, 1 and 2, with 0.3 more allowed along x.
    const glm::vec3 offset = now[i].position - glm::vec3(10, 5, 0);
    EXPECT_LE(std::abs(offset.x), 2.3f);
    EXPECT_LE(std::abs(offset.y), 1.0f);
    EXPECT_LE(std::abs(offset.z), 2.0f);
    fell += later[i].position.y < now[i].position.y;
  }
  // Not all 30 are required: in 0.02 s at a speed of 2 a flake drops about 0.04 in a box 2 high,
  // and a few may start over at the top in that time, which counts as rising.
  EXPECT_GT(fell, 25) << "the flakes don't fall";
  // Colours are dealt out in the order of the list, beginning with the first flake.
  EXPECT_EQ(now[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(now[1].color, (Color{0, 0, 1, 1}));
  EXPECT_TRUE(logged(R"(ParticleBurst on "/Odd": count -3 is below 0; using 0)"));
  EXPECT_TRUE(logged(R"(ParticleBurst on "/Odd": flakeSize 0 is not a number above 0)"));
  EXPECT_TRUE(logged(R"(ParticleBurst on "/Odd": no colors; the flakes are white)"));
}

// The reader is called directly, with no scene around it. Each case gives one key only, so the
// error can't come from another: keys left out are no error, as the Hare above shows with just its
// gait and ears.
TEST_F(LooksTest, SpeciesThatCantBeBuiltNameTheKey) {
  const struct {
    const char* species;
    const char* error;
  } cases[] = {
      {R"("body": [0.3, -1, 0.8])", "body: expected a width, height and length above 0"},
      {R"("legLength": 0)", "legLength: expected metres above 0, got 0"},
      {R"("neckLength": -0.2)", "neckLength: expected metres of 0 or more, got -0.2"},
      {R"("ears": "droopy")", R"(ears: expected one of "floppy", "pointed", "round", "long")"},
      {R"("gait": "trot")", R"(gait: expected one of "gallop", "bound", "hop")"},
      {R"("celebration": "dance")", R"(celebration: expected one of "jump", "rear", "spin")"},
      {R"("colour": "#ffffff")", "colour: not a value a species has"},
  };
  for (const auto& c : cases) {
    const Json data = Json::parse(std::string("{") + c.species + "}");
    try {
      read_animal_species("Odd", data);
      // Reached only when nothing was thrown. It doesn't end the test, so the remaining cases
      // still run; an exception of another type would pass the catch and fail the test.
      ADD_FAILURE() << c.species << " was read";
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
  }
}

}  // namespace
}  // namespace trackpaws
