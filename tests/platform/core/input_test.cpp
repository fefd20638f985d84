// Tests of the input snapshot: keys, touches and controllers.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAreArray;

// Writes what the game sees of the input in each tick.
class InputWatcher : public Component {
 protected:
  // Builds one line per tick in a fixed order (space, touches, controllers, buttons), so each
  // step's whole view compares as a single string. Touches print as finger@x, with y left out.
  void on_tick() override {
    const Input& in = runtime().input();
    std::string seen = "space";
    if (in.key_pressed(Key::Space)) seen += " pressed";
    if (in.key_held(Key::Space)) seen += " held";
    seen += ", touches";
    for (int i = 0; i < in.touch_count(); ++i)
      seen += " " + std::to_string(in.touch(i).finger_id) + "@" +
              std::to_string(static_cast<int>(in.touch(i).position.x));
    seen += ", controllers " + std::to_string(in.controllers().size());
    // Asks one index below the range and one past the count as well, so an out-of-range button
    // that read as pressed would add words to the line.
    for (int button = -1; button <= Input::kControllerButtons; ++button) {
      if (in.controller_button_pressed(button)) seen += ", button " + std::to_string(button);
    }
    note(runtime(), seen);
  }
};

// The steps share one runtime and build on each other: held keys, touches and controllers carry
// over until a later step changes them, so their order matters.
TEST(CoreInput, EachFrameSeesTheSnapshotTakenAtItsStart) {
  struct Step {
    std::string what;
    std::function<void(Input&)> host;
    std::string seen;
  };
  const std::vector<Step> steps = {
      {"nothing", [](Input&) {}, "space, touches, controllers 0"},
      {"tapped between frames",
       [](Input& in) {
         // Down and up both arrive before the next frame. The press must still show there, while
         // held already reads false.
         in.key_down(Key::Space);
         in.key_up(Key::Space);
       },
       "space pressed, touches, controllers 0"},
      {"the tap is over", [](Input&) {}, "space, touches, controllers 0"},
      {"pressed and held", [](Input& in) { in.key_down(Key::Space); },
       "space pressed held, touches, controllers 0"},
      {"still held", [](Input&) {}, "space held, touches, controllers 0"},
      {"two fingers down",
       [](Input& in) {
         // The next step sets no touches and still expects both fingers, so a list stays until
         // another replaces it.
         in.set_touches({{3, {100.0f, 200.0f}}, {7, {900.0f, 50.0f}}});
       },
       "space held, touches 3@100 7@900, controllers 0"},
      {"fingers stay, key released", [](Input& in) { in.key_up(Key::Space); },
       "space, touches 3@100 7@900, controllers 0"},
      {"fingers lifted, a button with no controller",
       [](Input& in) {
         in.set_touches({});
         // No controller is connected yet, so this press must leave no mark.
         in.controller_button_down(0);
       },
       "space, touches, controllers 0"},
      {"a controller's buttons, in range and out",
       [](Input& in) {
         in.connect_controller("Pad");
         in.controller_button_down(0);
         in.controller_button_down(15);
         // 16 and -1 fall outside the range and must vanish, while 0 and 15 from the same frame
         // still count.
         in.controller_button_down(16);
         in.controller_button_down(-1);
       },
       "space, touches, controllers 1, button 0, button 15"},
      {"buttons count in one frame only", [](Input&) {}, "space, touches, controllers 1"},
      {"the controller unplugged", [](Input& in) { in.disconnect_controller("Pad"); },
       "space, touches, controllers 0"},
      {"two pads of the same make plugged in",
       [](Input& in) {
         in.connect_controller("Pad");
         in.connect_controller("Pad");
       },
       "space, touches, controllers 2"},
      {"one of them unplugged: the other still counts",
       [](Input& in) {
         // Takes away one entry of that name, not both, so the count goes from 2 to 1 and button 3
         // still has a controller behind it.
         in.disconnect_controller("Pad");
         in.controller_button_down(3);
       },
       "space, touches, controllers 1, button 3"},
  };

  Runtime rt;
  rt.scenes().register_scene(
      "Pad", [](Scene& scene) { scene.create_object("Watcher").add_component<InputWatcher>(); });
  rt.scenes().load("Pad");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The host's calls come before the frame because the snapshot is taken at its start.
    step.host(rt.input());
    rt.frame(1.0 / 60);
    // take() empties the journal, so each comparison sees one tick's line.
    EXPECT_THAT(rt.state<Journal>().take(), ElementsAreArray({step.seen}));
  }
}

TEST(CoreInput, HostSideChangesAreInvisibleUntilTheNextFrame) {
  Runtime rt;
  rt.frame(1.0 / 60);
  rt.input().key_down(Key::Return);
  rt.input().set_touches({{1, {5.0f, 5.0f}}});
  EXPECT_FALSE(rt.input().key_pressed(Key::Return));
  EXPECT_FALSE(rt.input().key_held(Key::Return));
  EXPECT_EQ(rt.input().touch_count(), 0);
  // Only this frame takes in the key and the touch; until then the getters answer from the earlier
  // snapshot.
  rt.frame(1.0 / 60);
  EXPECT_TRUE(rt.input().key_pressed(Key::Return));
  EXPECT_EQ(rt.input().touch_count(), 1);
}

}  // namespace
}  // namespace trackpaws::core_test
