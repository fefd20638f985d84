// The example of docs/scene-format.md loads, and does what the page says it does.

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "scene_test_support.h"

namespace trackpaws {
namespace {

using scene_test::Chime;
using scene_test::install_scene_test_types;
using scene_test::ScratchFolder;
using ::testing::ElementsAre;

// Holds only data. The scene file fills the fields under the names registered in
// install_example_types, and bulb points at an object in the loaded scene.
class Spinner : public Component {
 public:
  float speed = 0.0f;
  glm::vec3 axis{0.0f};
  SceneObject* bulb = nullptr;
};

// Has one field for each kind of value the example sets: a number, a list, and references to an
// object, a component and a sound. The references stay null unless the scene fills them.
class ScoreBoard : public Component {
 public:
  int best = 0;
  std::vector<int> laps;
  SceneObject* panel = nullptr;
  Spinner* spinner = nullptr;
  Chime* click = nullptr;
  std::string shown;

  // Keeps the text so that the test can tell that the handler ran and which argument reached it.
  void Show(std::string text) { shown = text; }
};

class PressButton : public Component {
 public:
  std::vector<HandlerBinding> onClick;
};

// Has to run before the scene is loaded, since the loader finds types, fields and handlers by
// these names.
void install_example_types(Runtime& rt) {
  install_scene_test_types(rt);  // for the "sound" kind
  rt.registry()
      .add<Spinner>("Spinner")
      .field("speed", &Spinner::speed)
      .field("axis", &Spinner::axis)
      .field("bulb", &Spinner::bulb);
  rt.registry()
      .add<ScoreBoard>("ScoreBoard")
      .field("best", &ScoreBoard::best)
      .field("laps", &ScoreBoard::laps)
      .field("panel", &ScoreBoard::panel)
      .field("spinner", &ScoreBoard::spinner)
      .field("click", &ScoreBoard::click)
      .handler("Show", &ScoreBoard::Show);
  rt.registry().add<PressButton>("PressButton").field("onClick", &PressButton::onClick);
}

// Writes each ```jsonc block of the page whose first line is "// file: scenes/NAME" to NAME.
int write_example_files(const ScratchFolder& folder) {
  // If the page cannot be opened, the first getline fails and the function returns 0, which the
  // caller's count check reports.
  std::ifstream page(std::filesystem::path(TRACKPAWS_TEST_DATA) / ".." / "docs" /
                     "scene-format.md");
  const std::string marker = "// file: scenes/";
  int written = 0;
  std::string line;
  while (std::getline(page, line)) {
    // The second getline runs only after an opening fence and takes the block's first line. A
    // block without the marker is passed over, its remaining lines being read like ordinary text.
    if (line != "```jsonc" || !std::getline(page, line) || !line.starts_with(marker)) continue;
    const std::string name = line.substr(marker.size());
    // The marker line is written out too, so the scene reader must accept // comments.
    std::string text = line + "\n";
    while (std::getline(page, line) && line != "```")
      text += line + "\n";
    folder.write(name, text);
    ++written;
  }
  return written;
}

TEST(SceneFormatPage, ExampleLoadsAndDoesWhatThePageSays) {
  ScratchFolder folder;
  // Change this count when the page gains or loses a marked block.
  ASSERT_EQ(write_example_files(folder), 2);
  Runtime rt;
  install_example_types(rt);
  register_scene_folder(rt, folder.path());
  rt.scenes().load("Example");
  rt.frame(1.0 / 60);

  // Checked before any object is looked up, so that a loading problem shows its logged message
  // first.
  ASSERT_THAT(rt.log().lines(), ElementsAre());
  ASSERT_EQ(rt.scenes().active_scene_name(), "Example");
  Scene& scene = *rt.scenes().current();
  auto* board = scene.object_at("/Board")->get_component<ScoreBoard>();
  auto* left = scene.object_at("/Lamps/Left")->get_component<Spinner>();
  auto* right = scene.object_at("/Lamps/Right")->get_component<Spinner>();
  ASSERT_TRUE(board && left && right);

  EXPECT_TRUE(scene.object_at("/Board")->survives_scene_changes());
  EXPECT_THAT(board->laps, ElementsAre(1, 2, 3));
  EXPECT_EQ(board->panel, scene.object_at("/Canvas/PausePanel"));
  // Compares addresses: the reference must lead to the left lamp's own component, not to an equal
  // one.
  EXPECT_EQ(board->spinner, left);
  EXPECT_FLOAT_EQ(board->click->length, 0.2f);
  EXPECT_FLOAT_EQ(left->speed, 45.0f);
  EXPECT_FLOAT_EQ(right->speed, 90.0f);
  // Each lamp must refer to the bulb beneath itself. The speeds above and the active flags below
  // differ between the two lamps, so a value applied to the wrong one would show.
  EXPECT_EQ(left->bulb, scene.object_at("/Lamps/Left/Bulb"));
  EXPECT_EQ(right->bulb, scene.object_at("/Lamps/Right/Bulb"));
  EXPECT_TRUE(left->bulb->active_self());
  EXPECT_FALSE(right->bulb->active_self());
  EXPECT_FLOAT_EQ(right->object().position().x, 2.0f);
  EXPECT_FLOAT_EQ(right->object().position().y, 3.0f);

  // Invokes the bindings directly, with no tap going through the UI. The word "resumed" is not
  // passed here, so it has to come from the binding that the scene file set up.
  for (const HandlerBinding& binding :
       scene.object_at("/Canvas/Resume")->get_component<PressButton>()->onClick)
    binding.invoke();
  EXPECT_EQ(board->shown, "resumed");
}

}  // namespace
}  // namespace trackpaws
