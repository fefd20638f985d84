// The runner-selection carousel: opening and going back from the state a missed step would
// leave, and what it says about lists that do not add up.
#include "menu/animal_selection.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_clip.h"
#include "platform/media/sound_source.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {
namespace {

// Tests AnimalSelection by calling its handlers directly and reading the active flags, texts,
// click source and log lines they leave. Most tests go through load_shops(), which loads a fixture
// scene, runs one frame and stores the carousel pointer; the list test builds its own small scenes
// in code. Objects are addressed by path through at(), so each path must exist in the current
// scene. set() puts objects in the wrong state beforehand and expect() compares them afterwards,
// which lets a skipped step show.
class AnimalSelectionTest : public ::testing::Test {
 protected:
  AnimalSelectionTest() { install_game(rt); }

  void load_shops() {
    register_scene_folder(rt, TRACKPAWS_SCENES_DIR);
    rt.scenes().load(register_scene_file(
        rt, std::string(TRACKPAWS_TEST_DATA) + "/scenarios/fixtures/shops.json"));
    rt.frame(1.0 / 60);
    // The component belongs to the scene just loaded, so the pointer has to be taken again after
    // every load; a test that loads twice must not keep the earlier one.
    carousel = at("/Carousel").get_component<AnimalSelection>();
  }
  SceneObject& at(const std::string& path) { return *rt.scenes().current()->object_at(path); }
  void set(const std::vector<std::pair<const char*, bool>>& states) {
    for (const auto& [path, active] : states)
      at(path).set_active(active);
  }
  // Uses EXPECT rather than ASSERT, so one run reports every object in the wrong state, each named
  // by its path.
  void expect(const std::vector<std::pair<const char*, bool>>& states) {
    for (const auto& [path, active] : states)
      EXPECT_EQ(at(path).active_self(), active) << path;
  }

  Runtime rt;
  AnimalSelection* carousel = nullptr;
};

TEST_F(AnimalSelectionTest, OpeningStartsAtTheFirstKindWithTheCarouselCamera) {
  load_shops();
  // Written after the scene has loaded, so the "1234" checked at the end can only come from a read
  // made later than the load.
  rt.preferences().set_int(keys::Cash, 1234);
  // Two steps take the carousel from Dogs past Cats to Rabbits, so the index 0 expected below
  // proves that opening resets it.
  carousel->NextAnimal();
  carousel->NextAnimal();
  // The carousel is switched off before the states are disturbed; switching it on again at the end
  // of the setup is the opening under test. Every model is off by then, so Dogs must be shown by
  // the opening itself.
  at("/Carousel").set_active(false);
  set({{"/StoreCamera", true},
       {"/AnimalCamera", false},
       {"/Carousel/Previous", true},
       {"/Carousel/Next", false},
       {"/Carousel/Models/Rabbits", false}});
  at("/Carousel").set_active(true);
  EXPECT_EQ(carousel->index, 0);
  expect({{"/StoreCamera", false},
          {"/AnimalCamera", true},
          {"/Carousel/Previous", false},
          {"/Carousel/Next", true},
          {"/Carousel/Models/Dogs", true}});
  EXPECT_EQ(at("/Carousel/Name").get_component<UiText>()->text, "Dogs");
  EXPECT_EQ(at("/Carousel/Cash").get_component<UiText>()->text, "1234");
}

TEST_F(AnimalSelectionTest, GoingBackShowsTheMenuSetAndItsCamera) {
  load_shops();
  set({{"/RaceModePanel", false},
       {"/Overlays/RaceMode", false},
       {"/DogBox", false},
       {"/MenuAnimals", false},
       {"/StoreCamera", true},
       {"/AnimalCamera", false}});
  carousel->BackFromAnimalSelection();
  expect({{"/Carousel", false},
          {"/Carousel/Models/Dogs", false},
          {"/RaceModePanel", true},
          {"/Overlays/RaceMode", true},
          {"/DogBox", true},
          {"/MenuAnimals", true},
          {"/StoreCamera", false},
          {"/AnimalCamera", true}});
}

// One model at a time, the paging buttons at the ends, the name following the model.
TEST_F(AnimalSelectionTest, PagingShowsOneModelAndHidesTheButtonsAtTheEnds) {
  load_shops();
  struct Step {
    const char* press;
    const char* shown;
    bool previous, next;
  };
  // Starting at Dogs, two presses of Next reach Rabbits, where the Next button disappears. The
  // third Next must stay on Rabbits instead of wrapping round, and the second Previous at Dogs
  // must stay there likewise. The last press returns to Cats for the check after the loop.
  const Step steps[] = {{"Next", "Cats", true, true},      {"Next", "Rabbits", true, false},
                        {"Next", "Rabbits", true, false},  {"Previous", "Cats", true, true},
                        {"Previous", "Dogs", false, true}, {"Previous", "Dogs", false, true},
                        {"Next", "Cats", true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.press) + " to " + step.shown);
    if (std::string(step.press) == "Next") {
      carousel->NextAnimal();
    } else {
      carousel->PreviuosAnimal();
    }
    // Checks all three models at each step, so a model left on from the previous step fails as
    // surely as one not shown.
    for (const char* kind : {"Dogs", "Cats", "Rabbits"})
      EXPECT_EQ(at(std::string("/Carousel/Models/") + kind).active_self(),
                std::string(kind) == step.shown)
          << kind;
    EXPECT_EQ(at("/Carousel/Name").get_component<UiText>()->text, step.shown);
    expect({{"/Carousel/Previous", step.previous}, {"/Carousel/Next", step.next}});
  }
  // The steps end on Cats, the middle kind, so the shop that opens must follow the current index:
  // a fixed choice of the first or last kind would fail.
  carousel->NextFromAnimalSelection();
  expect({{"/Carousel/Models/Cats", false},
          {"/Overlays/CatShop", true},
          {"/CatShop", true},
          {"/Carousel", false}});
}

TEST_F(AnimalSelectionTest, EveryHandlerClicksOnlyWithTheSoundOn) {
  // The value 2 stands beside 0 and 1 to show that only exactly 1 counts as on, not any value
  // other than zero.
  for (const int sound : {0, 1, 2}) {
    SCOPED_TRACE("Sound " + std::to_string(sound));
    rt.preferences().set_int(keys::Sound, sound);
    // Reloaded after the preference is set, so each round has a fresh carousel and click source
    // that start under that setting.
    load_shops();
    // The fixture's click source has no clip of its own; any clip will do.
    SoundSource& click = *at("/Click").get_component<SoundSource>();
    click.clip = rt.resources().find<SoundClip>("sound", "Theme");
    const std::function<void(AnimalSelection&)> handlers[] = {
        &AnimalSelection::NextAnimal, &AnimalSelection::PreviuosAnimal,
        &AnimalSelection::NextFromAnimalSelection, &AnimalSelection::BackFromAnimalSelection};
    for (const auto& handler : handlers) {
      // Silences the click left by the previous handler; without this, a handler that plays
      // nothing would still pass when the sound is on.
      click.stop();
      handler(*carousel);
      EXPECT_EQ(click.is_playing(), sound == 1);
    }
  }
}

// The carousel offers the kinds every list describes and says which list is out of step.
TEST_F(AnimalSelectionTest, ListsThatDoNotAddUpAreNamedInTheLog) {
  struct Case {
    int models, names;
    std::vector<std::string> lines;
  };
  // With two models and one name the carousel is limited by the shorter list, so it reports 1
  // against 2 and offers one kind. Matching lists must log nothing, and empty ones get a line of
  // their own.
  const Case cases[] = {
      {0, 0, {R"(AnimalSelection on "/Carousel": no kinds to show)"}},
      {2, 2, {}},
      {2,
       1,
       {R"(AnimalSelection on "/Carousel": AnimalName has 1 entries where AnimalModels has 2; the carousel shows the first 1 kinds)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.models) + " models, " + std::to_string(c.names) + " names");
    // The counts give every case its own scene name, such as "Carousel21" for two models and one
    // name, so no case registers over another.
    const std::string name = "Carousel" + std::to_string(c.models) + std::to_string(c.names);
    rt.scenes().register_scene(name, [&c](Scene& scene) {
      SceneObject& object = scene.create_object("Carousel");
      auto& selection = object.add_component<AnimalSelection>();
      // The three object lists always grow together, which leaves AnimalName as the only list that
      // can be out of step.
      for (int i = 0; i < c.models; ++i) {
        const std::string kind = "Kind" + std::to_string(i);
        selection.AnimalModels.push_back(&scene.create_object(kind + "Model"));
        selection.AnimalStore.push_back(&scene.create_object(kind + "Store"));
        selection.animalBreedLoading.push_back(&scene.create_object(kind + "Loading"));
      }
      for (int i = 0; i < c.names; ++i)
        selection.AnimalName.push_back("Kind" + std::to_string(i));
    });
    // The log is compared as a whole below, so lines from the setup and from earlier cases have to
    // go first.
    rt.log().clear();
    rt.scenes().load(name);
    rt.frame(1.0 / 60);
    EXPECT_EQ(rt.log().lines(), c.lines);
  }
}

}  // namespace
}  // namespace trackpaws
