// Tests of the racers' registrations: fields in order with defaults, scene values, handler names.
#include "racers/racers.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scenes/scene_files.h"
#include "racers_fixture.h"

namespace trackpaws {
namespace {

using racers_test::add_clips;
using racers_test::add_sound;
using racers_test::RacersFixture;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Uses two routes to the components: load_menu puts them in a running scene, where references and
// routines work, while defaults_of makes a bare one from the registry, untouched by any scene
// value.
class RacersTest : public ::testing::Test, public RacersFixture {
 protected:
  // A "MainMenu" with one runner and a place for it; its control waits disabled.
  void load_menu() {
    // The walker gets no way points, so it stays put while the tests set its fields and call its
    // handlers.
    rt.scenes().register_scene("MainMenu", [this](Scene& scene) {
      SceneObject& animal = scene.create_object("Husky");
      add_clips(animal);
      add_sound(animal);
      walker = &animal.add_component<moveToPoint>();
      control = &animal.add_component<DogController>();
      control->set_enabled(false);
      // The object that the "@/Place" reference finds.
      scene.create_object("Place");
    });
    rt.scenes().load("MainMenu");
    frame();
  }

  // A new component's field names and values, in the order its type lists them.
  std::vector<std::pair<std::string, Json>> defaults_of(std::string_view type_name) {
    // The lookup is dereferenced unchecked, so the name must be a registered type.
    const ComponentType& type = *rt.registry().find(type_name);
    const std::unique_ptr<Component> made = type.make();
    std::vector<std::pair<std::string, Json>> fields;
    for (const Field& field : type.fields())
      fields.emplace_back(field.name, field.get(*made));
    return fields;
  }

  moveToPoint* walker = nullptr;
  DogController* control = nullptr;
};

// The comparison is by position, so adding, removing or reordering a registered field fails here
// as much as a changed default. Names must match letter for letter, "Rotaionspeed" included.
TEST_F(RacersTest, PublicFieldsComeInDeclarationOrderWithTheirDefaults) {
  const std::vector<std::pair<std::string, Json>> dog = {
      {"topSpeed", 15},     {"addSpeed", 2},         {"delay", 0.05},     {"slowTime", 0.5},
      {"minPitch", 0},      {"maxPitch", 2},         {"Player", nullptr}, {"animations", nullptr},
      {"Manager", nullptr}, {"switchCamera", false}, {"touch", {0, 0}},
  };
  EXPECT_THAT(defaults_of("DogController"), ElementsAreArray(dog));
  const std::vector<std::pair<std::string, Json>> walk = {
      {"WayPoint", Json::array()}, {"Index", 0},         {"Stop", 0},
      {"Rotaionspeed", 2.5},       {"isReached", false}, {"Manager", nullptr},
      {"aSource", nullptr},
  };
  EXPECT_THAT(defaults_of("moveToPoint"), ElementsAreArray(walk));
}

TEST_F(RacersTest, SceneValuesReadIntoTheFields) {
  load_menu();
  set_field(*control, "topSpeed", 20);
  // A pair of numbers fills the touch's position.
  set_field(*control, "touch", {700, 12});
  // The text is resolved to the scene object at that path, so the scene must be loaded first.
  set_field(*walker, "WayPoint", {"@/Place"});
  set_field(*walker, "Stop", 1.5);
  EXPECT_EQ(control->topSpeed, 20.0f);
  EXPECT_EQ(control->touch.position, glm::vec2(700, 12));
  ASSERT_EQ(walker->WayPoint.size(), 1u);
  EXPECT_EQ(walker->WayPoint[0]->name(), "Place");
  EXPECT_EQ(walker->Stop, 1.5f);
  // A value of the wrong kind must throw, and the message must name the field so that the faulty
  // scene entry can be found.
  EXPECT_THAT([&] { set_field(*control, "slowTime", "slow"); },
              ThrowsMessage<FieldError>(HasSubstr("slowTime")));
}

TEST_F(RacersTest, HandlersAndRoutinesAnswerToTheirNames) {
  load_menu();
  // These are looked up as text, so the compiler would not notice a renamed routine.
  for (const char* routine : {"PlayAnimalAnimations", "playAnimalSounds", "playMenuAnimalSounds"}) {
    SCOPED_TRACE(routine);
    const Handler* found = walker->type()->find_handler(routine);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->starts_routine);
  }
  ASSERT_NE(control->type()->find_handler("SlowDown"), nullptr);
  EXPECT_TRUE(control->type()->find_handler("SlowDown")->starts_routine);

  // A binding to the menu loop, as a scene button would make.
  ASSERT_TRUE(walker->call("playMenuSounds"));
  // Long enough for the loop's first play at about 1.0 s and too short for the second at 2.5 s,
  // hence exactly one.
  run(1.5);
  EXPECT_EQ(plays.times.size(), 1u);
}

}  // namespace
}  // namespace trackpaws
