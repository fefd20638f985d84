// A choice button is picked out exactly while the preference it stores holds its choice.

#include "platform/ui/ui_choice.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

TEST(UiChoiceTest, ChosenWhileThePreferenceHoldsItsTextOrNumber) {
  Runtime rt;
  rt.preferences().set_string("Race Mode", "Tournament");
  rt.preferences().set_int("Level Number", 3);
  struct Case {
    const char* label;
    std::string key, text;
    int number;
    bool chosen;
  } cases[] = {
      {"the stored mode", "Race Mode", "Tournament", 0, true},
      {"another mode", "Race Mode", "QuickRace", 0, false},
      {"the stored level", "Level Number", "", 3, true},
      {"another level", "Level Number", "", 4, false},
      {"a key never written", "Level", "", 1, false},
      {"no key: a plain button", "", "", 0, false},
  };
  for (const Case& c : cases) {
    UiChoice choice;
    choice.key = c.key;
    choice.text = c.text;
    choice.number = c.number;
    EXPECT_EQ(choice.chosen(rt.preferences()), c.chosen) << c.label;
  }
}

// A race mode stored last time is not framed on a fresh launch: its frame waits for the Next that
// choosing a mode in this run brings up.
TEST(UiChoiceTest, ChoiceShownWithAnObjectWaitsForIt) {
  Runtime rt;
  rt.preferences().set_string("Race Mode", "Tournament");
  SceneObject* next = nullptr;
  rt.scenes().register_scene("Modes", [&](Scene& scene) { next = &scene.create_object("Next"); });
  rt.scenes().load("Modes");
  rt.frame(0.1);
  UiChoice choice;
  choice.key = "Race Mode";
  choice.text = "Tournament";
  choice.shownWith = next;
  next->set_active(false);
  EXPECT_FALSE(choice.chosen(rt.preferences()));
  next->set_active(true);
  EXPECT_TRUE(choice.chosen(rt.preferences()));
}

}  // namespace
}  // namespace trackpaws
