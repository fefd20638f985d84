// Tests of collider shapes and their overlaps.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/physics/physics_fixture.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws::physics_test {
namespace {

using ::testing::ElementsAre;

// Places a few colliders in a scene, steps the physics and counts what each object hears, to pin
// down which shapes meet and when a change of shape or place is noticed. The helpers build Body
// values that the cases combine and add_body puts into the scene. Table-driven tests go through
// listed cases; others move objects or change fields between frames and expect the counts to
// follow. Two tests compare world shapes with the world matrix bit for bit. Counts add up over a
// test, so an expected number includes earlier meetings.
Body sphere(glm::vec3 at, float radius) {
  return {.name = "", .position = at, .radius = radius};
}
Body box(glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
  return {.name = "", .shape = ShapeKind::Box, .position = at, .euler = euler};
}

// The cases sit close to the limit on either side. A box turned 45 degrees reaches 0.707 and an
// unturned one 0.5, so they meet up to 1.207 apart: 1.2 meets, 1.25 does not. A sphere at (0.8,
// 0.8) is 0.424 from the box corner at (0.5, 0.5), so a radius of 0.45 meets it and 0.4 does not,
// although the sphere's bounding box overlaps the box.
struct ShapeCase {
  const char* name;
  Body a;
  Body b;
  bool meet;
  // Turning both bodies together never changes whether they meet, only which way the separating
  // axis points. The crossed boxes reach 0.707 each towards the other, 1.414 together, so they are
  // apart at 1.5 and meet at 1.35 on any turntable.
  glm::vec3 turntable_euler{0.0f};  // both stand on a turntable turned this way
};

Body scaled(Body body, glm::vec3 scale) {
  body.scale = scale;
  return body;
}
// The center is in the object's own space, so the object's rotation and scale carry it, unlike the
// position. At (0, 0, 3) under a quarter turn about Y, the shape ends up at (3, 0, 0).
Body offset(Body body, glm::vec3 center) {
  body.center = center;
  return body;
}
Body turned(Body body, glm::vec3 euler) {
  body.euler = euler;
  return body;
}

// Unit boxes and spheres placed just inside or just clear of each other.
const ShapeCase kShapeCases[] = {
    {"SpheresOverlapping", sphere({0, 0, 0}, 0.5f), sphere({0.9f, 0, 0}, 0.5f), true},
    {"SpheresApart", sphere({0, 0, 0}, 0.5f), sphere({1.1f, 0, 0}, 0.5f), false},
    {"SphereOnABoxFace", sphere({0.9f, 0, 0}, 0.5f), box({0, 0, 0}), true},
    {"SphereOffABoxCorner", sphere({0.8f, 0.8f, 0}, 0.4f), box({0, 0, 0}), false},
    {"SphereIntoABoxCorner", sphere({0.8f, 0.8f, 0}, 0.45f), box({0, 0, 0}), true},
    {"BoxesOverlapping", box({0, 0, 0}), box({0.9f, 0, 0}), true},
    {"BoxesApart", box({0, 0, 0}), box({1.1f, 0, 0}), false},
    {"BoxTurnedIntoAnother", box({0, 0, 0}), box({1.2f, 0, 0}, {0, 45, 0}), true},
    {"BoxTurnedClearOfAnother", box({0, 0, 0}), box({1.25f, 0, 0}, {0, 45, 0}), false},
    {"SphereAtATurnedBoxCorner", sphere({0.9f, 0, 0}, 0.2f), box({0, 0, 0}, {0, 45, 0}), true},
    {"SphereWhereTheCornerWasBeforeTurning", sphere({0.5f, 0, 0.5f}, 0.1f),
     box({0, 0, 0}, {0, 45, 0}), false},
    // Only the axis across both leading edges separates these two; the turntable keeps that axis
    // off the world axes, where the bounding boxes would settle it.
    {"BoxesCrossedEdgeToEdgeApart",
     box({0, 0, 0}, {0, 45, 0}),
     box({1.5f, 0, 0}, {0, 0, 45}),
     false,
     {20, 30, 10}},
    {"BoxesCrossedEdgeToEdgeTouching",
     box({0, 0, 0}, {0, 45, 0}),
     box({1.35f, 0, 0}, {0, 0, 45}),
     true,
     {20, 30, 10}},
    {"SphereOffATurnedBoxCorner",
     sphere({0.8f, 0.8f, 0}, 0.4f),
     box({0, 0, 0}),
     false,
     {20, 30, 10}},
    {"SphereGrownByItsObjectsScale", scaled(sphere({0, 0, 0}, 0.5f), {1, 2, 1}),
     sphere({1.4f, 0, 0}, 0.5f), true},
    {"BoxStretchedByItsObjectsScale", scaled(box({0, 0, 0}), {3, 1, 1}), sphere({1.6f, 0, 0}, 0.2f),
     true},
    {"BoxAwayFromItsObject", offset(box({0, 0, 0}), {3, 0, 0}), sphere({3, 0, 0}, 0.1f), true},
    {"SphereAwayFromItsTurnedObject",
     turned(offset(sphere({0, 0, 0}, 0.1f), {0, 0, 3}), {0, 90, 0}),
     scaled(box({3, 0, 0}), glm::vec3(0.1f)), true},
};

// The parameterised tests are registered as Pairs/ColliderShapes, so the plain TESTs below can use
// the same suite name without a clash of fixtures.
class ColliderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ColliderShapes, EnterWhenTheyMeet) {
  const ShapeCase& shapes = GetParam();
  PhysicsFixture physics;
  physics.play([&](Scene& scene) {
    SceneObject& turntable = scene.create_object("Turntable");
    turntable.set_local_rotation(rotation_from_euler(shapes.turntable_euler));
    Body a = shapes.a;
    a.name = "A";
    Body b = shapes.b;
    b.name = "B";
    // Only B is a trigger, and that is enough for both objects to hear of the meeting, which is
    // why A and B are checked for the same count.
    b.trigger = true;
    add_body(scene, a, &turntable);
    add_body(scene, b, &turntable);
  });

  EXPECT_EQ(physics.heard("/Turntable/A"), shapes.meet ? 1 : 0);
  EXPECT_EQ(physics.heard("/Turntable/B"), shapes.meet ? 1 : 0);
}

// GoogleTest makes the case name part of the test name, so each must be unique and made of letters
// and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Pairs, ColliderShapes, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderShapes, ChildrenCarryTheirCollidersWithTheirParent) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    SceneObject& track = scene.create_object("Track");
    track.set_local_position({10, 0, 0});
    track.set_local_rotation(rotation_from_euler({0, 90, 0}));
    // The quarter turn about Y carries the center (0, 0, 2) to (2, 0, 0), which puts the gate at
    // (12, 0, 0), on the cat.
    add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true, .center = {0, 0, 2}},
             &track);
    add_body(scene, {.name = "Cat", .position = {12, 0, 0}, .radius = 0.1f});
    // Stands where the gate would be if the track moved its center without turning it.
    add_body(scene, {.name = "Dog", .position = {10, 0, 2}, .radius = 0.1f});
    add_body(scene, {.name = "Fox", .position = {2, 0, 0}, .radius = 0.1f});
  });
  EXPECT_EQ(physics.heard("/Cat"), 1);
  EXPECT_EQ(physics.heard("/Dog"), 0);

  // The rotation stays as it was, so the gate is now at (2, 0, 0), where the fox stands.
  physics.object("/Track").set_local_position({0, 0, 0});
  physics.frame();
  EXPECT_EQ(physics.heard("/Fox"), 1);
}

// A shape is kept between steps; moving any object above it or changing its own fields is
// seen in the next step all the same.
TEST(ColliderShapes, ChangesAboveTheObjectAndToItsFieldsTakeEffectInTheNextStep) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    SceneObject& grounds = scene.create_object("Grounds");
    SceneObject& track = scene.create_object("Track", &grounds);
    add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true}, &track);
    add_body(scene, {.name = "Cat", .position = {5, 0, 0}, .radius = 0.1f});
    add_body(scene, {.name = "Dog", .position = {0, 0, 8}, .radius = 0.1f});
    add_body(scene, {.name = "Fox", .position = {0, 0, -8}, .radius = 0.1f});
  });
  EXPECT_EQ(physics.heard("/Grounds/Track/Gate"), 0);

  // Moves the gate through its grandparent, from the origin to (5, 0, 0); neither the gate's
  // object nor its fields are touched.
  physics.object("/Grounds").set_local_position({5, 0, 0});
  physics.frame();
  EXPECT_EQ(physics.heard("/Cat"), 1);

  auto& gate = *physics.object("/Grounds/Track/Gate").get_component<BoxCollider>();
  // The object is still at x = 5, so a center of -5 brings the box back to x = 0, at the dog's z
  // of 8.
  gate.center = {-5, 0, 8};
  physics.frame();
  EXPECT_EQ(physics.heard("/Dog"), 1);

  gate.center = {-5, 0, 0};
  // Centred on z = 0, a length of 17 reaches from -8.5 to 8.5 and takes in the fox at -8. The dog
  // at 8 stays inside and is not heard a second time, so the gate's total is 3 and not 4.
  gate.size = {1, 1, 17};
  physics.frame();
  EXPECT_EQ(physics.heard("/Fox"), 1);
  EXPECT_EQ(physics.heard("/Grounds/Track/Gate"), 3);
}

// A sphere under a turned parent of uneven scales grows with the longest of its object's world
// axes, to the bit what the lengths of the world matrix's columns give, as the scales change.
TEST(ColliderShapes, ASphereGrowsWithItsLargestWorldScale) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    SceneObject& stand = scene.create_object("Stand");
    stand.set_local_rotation(rotation_from_euler({20, 35, -10}));
    add_body(scene, {.name = "Ball", .radius = 0.75f, .euler = {0, 90, 0}}, &stand);
  });
  SceneObject& stand = physics.object("/Stand");
  SceneObject& ball = physics.object("/Stand/Ball");
  const auto& sphere = *ball.get_component<SphereCollider>();
  // The longest axis is each of the three in turn. A scale of -4 counts by its length, giving a
  // radius of about 3, and the last entry differs from its neighbours by a single float step,
  // which a comparison with a tolerance would miss.
  const std::vector<glm::vec3> scales = {{1, 1, 1},    {3, 0.5f, 1}, {0.5f, 3, 1},
                                         {1, 0.5f, 3}, {-4, 2, 2},   {2, 2, 2.0000002f}};
  for (const glm::vec3& scale : scales) {
    SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
    stand.set_local_scale(scale);
    const glm::mat4& m = ball.world_matrix();
    const float longest = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    // No frame is run after the new scale: the shape is asked for directly and must already
    // reflect it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sphere.world_shape().radius),
              std::bit_cast<std::uint32_t>(0.75f * longest));
  }
}

// A sphere's centre under a turned, scaled and moved parent is, to the bit, where its object's
// world matrix carries the collider's center, for centres of every sign and size.
TEST(ColliderShapes, ASpheresCentreIsWhereTheWorldMatrixPutsIt) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    SceneObject& stand = scene.create_object("Stand");
    stand.set_local_position({-3.7f, 0.3f, 11.1f});
    stand.set_local_rotation(rotation_from_euler({20, 35, -10}));
    stand.set_local_scale({1.5f, 0.7f, 2.3f});
    add_body(scene, {.name = "Ball", .position = {0.1f, -2, 5}, .euler = {5, 90, 0}}, &stand);
  });
  SceneObject& ball = physics.object("/Stand/Ball");
  auto& sphere = *ball.get_component<SphereCollider>();
  const std::vector<glm::vec3> centres = {
      {0, 0, 0}, {0, 0.5f, 0}, {-1.25f, 3e-7f, 7}, {1e6f, -2e-5f, 0.1f}, {-0.0f, -0.0f, -0.0f}};
  for (const glm::vec3& centre : centres) {
    SCOPED_TRACE(testing::Message() << centre.x << " " << centre.y << " " << centre.z);
    sphere.center = centre;
    // Moves the ball as well as its center, so that both the world matrix and the field differ
    // from the previous pass when the frame runs.
    ball.set_local_position(ball.local_position() + glm::vec3(0.25f, 0, 0));
    physics.frame();
    const glm::vec3 expected(ball.world_matrix() * glm::vec4(centre, 1.0f));
    const glm::vec3 placed = sphere.world_shape().centre;
    for (int axis = 0; axis < 3; ++axis) {
      // Comparing bits tells 0 from -0 and allows no rounding difference, so the shape's
      // arithmetic must round exactly as the matrix product does.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(placed[axis]),
                std::bit_cast<std::uint32_t>(expected[axis]));
    }
  }
}

// Objects without a parent, moved a step each frame and then turned a quarter round: a sphere
// held three units out in front swings onto the cat, a long thin box swings across it. Moves
// alone, frame after frame, must not leave a turn unseen.
TEST(ColliderShapes, AnObjectWithoutAParentTurnsItsShapeWithIt) {
  struct Turning {
    Body shape;
    glm::vec3 cat;
  };
  // After the moves the gate stands at x = 0.15. The turn takes the sphere from (0.15, 0, 3) to
  // (3.15, 0, 0), about 0.11 from the cat and well within the radii. The box, at first only 0.1
  // deep either side of z = 0, then reaches 2 units along Z, past the cat at 1.5.
  const Turning turnings[] = {
      {offset(sphere({0, 0, 0}, 0.5f), {0, 0, 3}), {3.2f, 0, 0.1f}},
      {{.name = "", .shape = ShapeKind::Box, .size = {4, 1, 0.2f}}, {0.1f, 0, 1.5f}},
  };
  for (const Turning& turning : turnings) {
    PhysicsFixture physics;
    physics.play([&](Scene& scene) {
      Body gate = turning.shape;
      gate.name = "Gate";
      gate.trigger = true;
      add_body(scene, gate);
      add_body(scene, {.name = "Cat", .position = turning.cat, .radius = 0.1f});
    });
    SceneObject& gate = physics.object("/Gate");
    // Each frame changes the position alone, so the rotation below comes after a run of steps in
    // which only the place was new.
    for (int step = 1; step <= 3; ++step) {
      gate.set_local_position({0.05f * static_cast<float>(step), 0, 0});
      physics.frame();
    }
    EXPECT_EQ(physics.heard("/Cat"), 0);

    gate.set_local_rotation(rotation_from_euler({0, 90, 0}));
    physics.frame();
    EXPECT_EQ(physics.heard("/Cat"), 1);
  }
}

// A gate five units along a track that stands ten units off: moved under its parent, taken out
// of it or put under it, it is where its object now is from the next step on.
struct Regrouping {
  const char* name;
  // Tells where the gate starts, which also decides the path by which the test finds it.
  bool under_track;
  std::function<void(SceneObject& gate, SceneObject& track)> change;
  glm::vec3 cat;  // where the gate ends up
};

// Changing the parent keeps the local position, not the place in the world: the gate at local (0,
// 0, 5) is at (10, 0, 5) under the track and at (0, 0, 5) out of it.
const Regrouping kRegroupings[] = {
    {"MovedUnderItsParent",
     true,
     [](SceneObject& gate, SceneObject&) {
       gate.set_local_position({0, 0, -5});
     },
     {10, 0, -5}},
    {"TakenOutOfItsParent",
     true,
     [](SceneObject& gate, SceneObject&) { gate.set_parent(nullptr); },
     {0, 0, 5}},
    {"PutUnderAParent",
     false,
     [](SceneObject& gate, SceneObject& track) { gate.set_parent(&track); },
     {10, 0, 5}},
};

class ColliderRegrouping : public ::testing::TestWithParam<Regrouping> {};

TEST_P(ColliderRegrouping, IsWhereItsObjectNowIs) {
  const Regrouping& regrouping = GetParam();
  PhysicsFixture physics;
  physics.play([&](Scene& scene) {
    SceneObject& track = scene.create_object("Track");
    track.set_local_position({10, 0, 0});
    add_body(scene,
             {.name = "Gate", .shape = ShapeKind::Box, .position = {0, 0, 5}, .trigger = true},
             regrouping.under_track ? &track : nullptr);
    add_body(scene, {.name = "Cat", .position = regrouping.cat, .radius = 0.1f});
  });
  // The cat waits where the gate will end up, so hearing anything here would mean that the gate
  // started in the wrong place.
  EXPECT_EQ(physics.heard("/Cat"), 0);

  // The gate is looked up before the change, because taking it out of the track or putting it
  // under it changes its path.
  SceneObject& gate = physics.object(regrouping.under_track ? "/Track/Gate" : "/Gate");
  regrouping.change(gate, physics.object("/Track"));
  physics.frame();
  EXPECT_EQ(physics.heard("/Cat"), 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, ColliderRegrouping, ::testing::ValuesIn(kRegroupings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderFields, ReadAndWrittenUnderTheirSceneFileNames) {
  struct FieldCase {
    std::function<Component&(SceneObject&)> add;
    Json defaults;
    Json written;
  };
  // The fractions used, 0.5 and 2.5, are exact in a float, so they come back equal after passing
  // through the collider. JSON numbers compare by value, so a whole number here also equals its
  // floating-point form in the dump.
  const std::vector<FieldCase> cases{
      {[](SceneObject& o) -> Component& { return o.add_component<SphereCollider>(); },
       {{"center", {0, 0, 0}}, {"radius", 0.5}, {"isTrigger", false}},
       {{"center", {1, 2, 3}}, {"radius", 2.5}, {"isTrigger", true}}},
      {[](SceneObject& o) -> Component& { return o.add_component<BoxCollider>(); },
       {{"center", {0, 0, 0}}, {"size", {1, 1, 1}}, {"isTrigger", false}},
       {{"center", {0, 1, 0}}, {"size", {8, 2, 0.5}}, {"isTrigger", true}}},
  };
  PhysicsFixture physics;
  physics.play([](Scene& scene) { scene.create_object("Gate"); });
  for (const FieldCase& field_case : cases) {
    // Both colliders are added to the same object, one after the other; the returned reference
    // keeps each case on its own component.
    Component& collider = field_case.add(physics.object("/Gate"));
    EXPECT_EQ(dump_component(collider)["fields"], field_case.defaults);
    for (const auto& [name, value] : field_case.written.items())
      set_field(collider, name, value);
    EXPECT_EQ(dump_component(collider)["fields"], field_case.written);
  }
}

struct UnusableCase {
  const char* name;
  std::function<void(SceneObject& cat)> spoil;
  // Undoes enough of spoil for the cat to meet the gate again; it need not restore everything, and
  // the box cases leave the sphere disabled.
  std::function<void(SceneObject& cat)> mend;
  const char* logged;
};

const UnusableCase kUnusableCases[] = {
    {"NegativeRadius",
     [](SceneObject& cat) { cat.get_component<SphereCollider>()->radius = -1.0f; },
     [](SceneObject& cat) { cat.get_component<SphereCollider>()->radius = 0.5f; },
     "SphereCollider on \"/Cat\" is left out of physics: radius must be a finite number of 0 or "
     "more, got -1"},
    {"NegativeBoxSize",
     [](SceneObject& cat) {
       cat.add_component<BoxCollider>().size = {1, -2, 1};
       // With the sphere still enabled, the cat would meet the gate through it, and the gate would
       // be heard while the box is left out.
       cat.get_component<SphereCollider>()->set_enabled(false);
     },
     [](SceneObject& cat) {
       cat.get_component<BoxCollider>()->size = {1, 2, 1};
     },
     "BoxCollider on \"/Cat\" is left out of physics: size must be 3 finite numbers of 0 or more, "
     "got [1, -2, 1]"},
    {"PositionNotANumber",
     [](SceneObject& cat) {
       glm::vec3 position = cat.local_position();
       position.x = std::numeric_limits<float>::quiet_NaN();
       cat.set_local_position(position);
     },
     [](SceneObject& cat) {
       glm::vec3 position = cat.local_position();
       position.x = 0.0f;
       cat.set_local_position(position);
     },
     "SphereCollider on \"/Cat\" is left out of physics: its place in the world is not finite"},
    {"BoxTurnedByNotANumber",
     [](SceneObject& cat) {
       cat.add_component<BoxCollider>();
       cat.get_component<SphereCollider>()->set_enabled(false);
       glm::quat rotation = cat.local_rotation();
       // One bad component is enough, since it spreads through the rotation to the box's place in
       // the world.
       rotation.w = std::numeric_limits<float>::quiet_NaN();
       cat.set_local_rotation(rotation);
     },
     [](SceneObject& cat) { cat.set_local_rotation(glm::quat(1, 0, 0, 0)); },
     "BoxCollider on \"/Cat\" is left out of physics: its place in the world is not finite"},
    {"ScaledWithoutEnd",
     [](SceneObject& cat) {
       glm::vec3 scale = cat.local_scale();
       scale.y = std::numeric_limits<float>::infinity();
       cat.set_local_scale(scale);
     },
     [](SceneObject& cat) {
       glm::vec3 scale = cat.local_scale();
       scale.y = 1.0f;
       cat.set_local_scale(scale);
     },
     "SphereCollider on \"/Cat\" is left out of physics: its place in the world is not finite"},
    {"GrownPastTheLargestNumber",
     [](SceneObject& cat) {
       // The radius is itself finite, below the largest float of about 3.4e38, but ten times it
       // overflows to infinity. The expected message therefore names the place in the world and
       // not the radius.
       cat.get_component<SphereCollider>()->radius = 3e38f;
       cat.set_local_scale(glm::vec3(10.0f));
     },
     [](SceneObject& cat) {
       cat.get_component<SphereCollider>()->radius = 0.5f;
       cat.set_local_scale(glm::vec3(1.0f));
     },
     "SphereCollider on \"/Cat\" is left out of physics: its place in the world is not finite"},
};

class ColliderUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(ColliderUnusable, IsLoggedOnceAndLeftOutUntilMended) {
  PhysicsFixture physics;
  physics.play([](Scene& scene) {
    add_body(scene, {.name = "Gate", .shape = ShapeKind::Box, .trigger = true});
    // The cat is spoilt while the scene is being built, before any step has seen it in working
    // order. It and the gate are both given no position, so they overlap as soon as the cat is
    // mended.
    GetParam().spoil(add_body(scene, {.name = "Cat"}));
  });
  physics.frame(3);
  // ElementsAre wants exactly this one line in the whole log, so a message repeated in a later
  // frame fails the test, as does any other message.
  EXPECT_THAT(physics.rt.log().lines(), ElementsAre(GetParam().logged));
  EXPECT_EQ(physics.heard("/Gate"), 0);

  GetParam().mend(physics.object("/Cat"));
  // One frame after the mend must be enough: a shape that was left out is looked at again without
  // being added anew.
  physics.frame();
  EXPECT_EQ(physics.heard("/Gate"), 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColliderUnusable, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trackpaws::physics_test
