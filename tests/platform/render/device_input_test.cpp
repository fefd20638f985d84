// SDL's events, fed in as a player's mouse, keyboard, touch screen and controller make them,
// act on the game as the scenario driver's press, key and tap commands do.

#include "platform/render/device_input.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenario/scenario_driver.h"
#include "platform/core/runtime.h"
#include "platform/render/ui_pointer.h"
#include "platform/ui/ui.h"

namespace trackpaws {
namespace {

using ::testing::ElementsAre;

// Checks that SDL events and scenario commands reach the game alike. The push helpers put events
// on SDL's queue, a Stage pumps them into its DeviceInput and runs a frame, and a probe in the
// scene logs what it saw with the frame's number. Comparing those lines catches input that is
// wrong and also input that comes a frame early or late. A Stage runs one frame while it is built,
// so a test's own first frame is number 2. SDL has one queue for the whole process, so events must
// be pumped by the Stage they are meant for.
constexpr glm::ivec2 kScreen{1280, 720};

// Writes down, each frame, what the game sees of the input; and when its handlers run.
class InputProbe : public Component {
 public:
  void Pause() { note("Pause clicked"); }
  void Flip() { note("toggle flipped"); }
  void Slide() { note("slider moved"); }

 protected:
  // The order of these checks is the order of a frame's lines in the log, and the tests compare
  // that order too.
  void on_tick() override {
    const Input& in = runtime().input();
    if (in.key_pressed(Key::Escape)) note("Escape pressed");
    if (in.key_held(Key::Escape)) note("Escape held");
    if (in.key_pressed(Key::UpArrow)) note("Up pressed");
    for (int i = 0; i < in.touch_count(); ++i) {
      const TouchRecord& t = in.touch(i);
      // SDL gives fingers as fractions of the window, so the way back to pixels can leave a tiny
      // error; rounding keeps it out of the compared text.
      note("touch " + std::to_string(t.finger_id) + " at " +
           std::to_string(std::lround(t.position.x)) + " " +
           std::to_string(std::lround(t.position.y)) +
           (in.platform() == PlatformKind::Android ? " on android" : ""));
    }
    for (const GameController& c : in.controllers())
      note("controller " + c.name);
    if (in.controller_button_pressed(0)) note("controller button 0");
  }

 private:
  void note(const std::string& what) {
    runtime().log().write("frame " + std::to_string(runtime().frame_count()) + ": " + what);
  }
};

// A runtime showing a pause button (top right, 100 px square about 1180, 620), a toggle and a
// slider along the bottom (widgets centred on their offsets), and the probe.
class Stage {
 public:
  Stage() {
    install_ui(rt);
    rt.registry()
        .add<InputProbe>("InputProbe")
        .handler("Pause", &InputProbe::Pause)
        .handler("Flip", &InputProbe::Flip)
        .handler("Slide", &InputProbe::Slide);
    // The builder captures this Stage and fills in its toggle and slider, so a Stage has to stay
    // where it was built.
    rt.scenes().register_scene("Race", [this](Scene& scene) {
      auto& probe = scene.create_object("Probe").add_component<InputProbe>();
      SceneObject& canvas = scene.create_object("Canvas");
      canvas.add_component<Canvas>();
      auto& pause = place<UiButton>(scene, canvas, "Pause", {1180, 620}, {100, 100});
      // The handler is found by its text, which must match a name registered above.
      pause.onClick.push_back({&probe, "Pause", {}});
      toggle = &place<UiToggle>(scene, canvas, "Sound", {100, 50}, {80, 40});
      toggle->onValueChanged.push_back({&probe, "Flip", {}});
      slider = &place<UiSlider>(scene, canvas, "Volume", {400, 50}, {200, 40});
      slider->onValueChanged.push_back({&probe, "Slide", {}});
    });
    rt.scenes().load("Race");
    rt.frame(1.0 / 60);
    // Both sizes are the same, so one window unit is one game pixel and the tests' coordinates
    // need no scaling.
    devices.set_window_size(kScreen, kScreen);
  }

  // The log lines the probe wrote.
  std::vector<std::string> notes() {
    std::vector<std::string> lines;
    for (const std::string& line : rt.log().lines()) {
      // note() begins its lines this way, which tells them from the rest of the log.
      if (line.starts_with("frame ")) lines.push_back(line);
    }
    return lines;
  }
  // Events go in before the frame, so the probe sees them in that very tick; after_frame() follows
  // once the game has read them.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      pump();
      rt.frame(1.0 / 60);
      devices.after_frame();
    }
  }
  // Called alone, this handles events without a frame, for tests that look at the widgets
  // directly.
  void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      devices.handle(event);
  }
  // Returns the driver's result, 0 when the script went through; what the driver prints is
  // dropped.
  int run_script(const std::string& script) {
    std::ostringstream out;
    ScenarioDriver driver(rt, out);
    std::istringstream in(script);
    return driver.run(in, "test");
  }

  // Members are built in this order: the pointer needs the runtime, and the devices need both.
  Runtime rt;
  UiPointer pointer{rt};
  DeviceInput devices{rt, pointer};
  UiToggle* toggle = nullptr;
  UiSlider* slider = nullptr;

 private:
  template <class W>
  W& place(Scene& scene, SceneObject& canvas, const std::string& name, glm::vec2 at,
           glm::vec2 size) {
    auto& widget = scene.create_object(name, &canvas).add_component<W>();
    // Both anchors sit at the canvas's bottom-left corner, so an offset reads as a position
    // measured from there.
    widget.anchorMin = widget.anchorMax = glm::vec2(0.0f);
    widget.offset = at;
    widget.size = size;
    return widget;
  }
};

// Pixels from the bottom-left, as the game counts them, into SDL's window units from the top.
void push_mouse(Uint32 type, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<int>(at.x);
    // The game counts y upwards and SDL downwards: 620 in the game is 720 - 620 = 100 for SDL.
    e.motion.y = kScreen.y - static_cast<int>(at.y);
    // Marks the left button as held, so a motion pushed here is part of a drag and not a hover.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = kScreen.y - static_cast<int>(at.y);
  }
  SDL_PushEvent(&e);
}

// Both events wait in the queue and are handled in one pump, so the button is up again before the
// next frame runs.
void click(glm::vec2 at) {
  push_mouse(SDL_MOUSEBUTTONDOWN, at);
  push_mouse(SDL_MOUSEBUTTONUP, at);
}

void push_key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

// Finger positions are shares of the window with y downwards: {1000, 360} becomes 1000 / 1280 =
// 0.78125 and 1 - 360 / 720 = 0.5.
void push_finger(Uint32 type, SDL_FingerID finger, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x / kScreen.x;
  e.tfinger.y = 1.0f - at.y / kScreen.y;
  SDL_PushEvent(&e);
}

class DeviceInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint has to be set before SDL starts; the dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  // Runs even when SetUp() failed, and drops events still queued, so none leak into the next test.
  void TearDown() override { SDL_Quit(); }
};

TEST_F(DeviceInputTest, DevicesActAsTheScenarioDriversCommands) {
  const struct {
    std::string label;
    std::string script;
    std::function<void(Stage&)> devices;
    std::string only;  // compare the lines holding this
  } cases[] = {
      {"a click on the pause button is a press", "press @/Canvas/Pause\nframes 3\n",
       [](Stage& s) {
         click({1180, 620});
         s.frames(3);
       },
       "Pause"},
      {"Escape is the back key", "key-down Escape\nframes 1\nkey-up Escape\nframes 2\n",
       [](Stage& s) {
         push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
         s.frames(1);
         push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
         s.frames(2);
       },
       "Escape"},
      {"Android's back key is Escape too", "key-down Escape\nkey-up Escape\nframes 2\n",
       [](Stage& s) {
         push_key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
         push_key(SDL_KEYUP, SDL_SCANCODE_AC_BACK);
         s.frames(2);
       },
       "Escape"},
      {"a tap on the right half as on a phone", "platform android\ntap 1000 360\nframes 2\n",
       [](Stage& s) {
         // The script sets the platform by a command; here it is set by hand, or the lines would
         // lack "on android".
         s.rt.input().set_platform(PlatformKind::Android);
         push_finger(SDL_FINGERDOWN, 42, {1000, 360});
         push_finger(SDL_FINGERUP, 42, {1000, 360});
         s.frames(3);
       },
       "touch"},
      {"a mouse click is a tap", "tap 900 200\nframes 2\n",
       [](Stage& s) {
         click({900, 200});
         s.frames(3);
       },
       "touch"},
  };
  for (const auto& c : cases) {
    // Two fresh stages start at the same frame count, so their lines can be compared whole, frame
    // numbers included.
    Stage scripted, played;
    ASSERT_EQ(scripted.run_script(c.script), 0) << c.label;
    c.devices(played);
    std::vector<std::string> expected, seen;
    for (const std::string& line : scripted.notes())
      if (line.find(c.only) != std::string::npos) expected.push_back(line);
    for (const std::string& line : played.notes())
      if (line.find(c.only) != std::string::npos) seen.push_back(line);
    // Two empty lists would be equal, so a script that did nothing must fail here.
    EXPECT_FALSE(expected.empty()) << c.label;
    EXPECT_EQ(seen, expected) << c.label;
  }
}

TEST_F(DeviceInputTest, AHeldTouchFollowsTheFingerUntilItLifts) {
  Stage s;
  push_finger(SDL_FINGERDOWN, 5, {700, 300});
  s.frames(1);
  push_finger(SDL_FINGERMOTION, 5, {720, 310});
  push_finger(SDL_FINGERDOWN, 9, {100, 600});
  s.frames(1);
  push_finger(SDL_FINGERUP, 5, {720, 310});
  s.frames(2);
  // SDL's fingers 5 and 9 become touches 0 and 1. The lifted finger still shows in frame 4 and is
  // gone in frame 5, while the other keeps its number 1.
  EXPECT_THAT(s.notes(), ElementsAre("frame 2: touch 0 at 700 300", "frame 3: touch 0 at 720 310",
                                     "frame 3: touch 1 at 100 600", "frame 4: touch 0 at 720 310",
                                     "frame 4: touch 1 at 100 600", "frame 5: touch 1 at 100 600"));
}

TEST_F(DeviceInputTest, AClickCountsOnlyWhereItBeganAndEnded) {
  Stage s;
  // Down on the button, up away from it: a change of mind, no click.
  push_mouse(SDL_MOUSEBUTTONDOWN, {1180, 620});
  push_mouse(SDL_MOUSEMOTION, {900, 400});
  push_mouse(SDL_MOUSEBUTTONUP, {900, 400});
  // Down away, up on the button: no click either.
  push_mouse(SDL_MOUSEBUTTONDOWN, {900, 400});
  push_mouse(SDL_MOUSEBUTTONUP, {1180, 620});
  // Right-button clicks and keys the game doesn't read do nothing at all.
  SDL_Event right{};
  // Built by hand because push_mouse() sends the left button only.
  right.type = SDL_MOUSEBUTTONDOWN;
  right.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&right);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_Q);
  s.frames(1);
  // The last press still shows as a tap where it went down.
  EXPECT_THAT(s.notes(), ElementsAre("frame 2: touch 0 at 900 400"));
}

TEST_F(DeviceInputTest, TogglesFlipAndSlidersFollowTheMouse) {
  Stage s;
  // The toggle is centred on y = 50 and 40 high, so 70 lies on its upper edge.
  click({120, 70});
  s.pump();
  EXPECT_TRUE(s.toggle->isOn);
  // The slider spans 300 to 500.
  push_mouse(SDL_MOUSEBUTTONDOWN, {320, 60});
  push_mouse(SDL_MOUSEMOTION, {450, 60});
  s.pump();
  // (450 - 300) / 200 = 0.75.
  EXPECT_NEAR(s.slider->value, 0.75f, 0.01f);
  // Far past the slider's end, and the window's: the drag goes on, and the value stops at 1.
  push_mouse(SDL_MOUSEMOTION, {2000, 60});
  push_mouse(SDL_MOUSEBUTTONUP, {2000, 60});
  s.pump();
  EXPECT_EQ(s.slider->value, 1.0f);
  s.frames(1);
  // The frame just run is number 2, yet the lines say 1: the handlers ran before the count moved
  // on.
  EXPECT_TRUE(s.rt.log().contains("frame 1: toggle flipped"));
  EXPECT_TRUE(s.rt.log().contains("frame 1: slider moved"));
}

// A slider that calls nothing is a stat's bar: dragging across it leaves its value.
TEST_F(DeviceInputTest, ASliderThatCallsNothingStaysWhereTheGameSetIt) {
  Stage s;
  // With its handler left in place, the drag below would take the value to 0.75, as in the test
  // above.
  s.slider->onValueChanged.clear();
  s.slider->value = 0.3f;
  push_mouse(SDL_MOUSEBUTTONDOWN, {320, 60});
  push_mouse(SDL_MOUSEMOTION, {450, 60});
  push_mouse(SDL_MOUSEBUTTONUP, {450, 60});
  s.pump();
  EXPECT_EQ(s.slider->value, 0.3f);
}

TEST_F(DeviceInputTest, ControllersArePluggedInAndOut) {
  // A made-up controller with 6 axes, 15 buttons and no hats, attached before the Stage so that
  // its first pump can report it.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  if (index < 0) GTEST_SKIP() << "no virtual controllers here: " << SDL_GetError();
  Stage s;
  s.frames(1);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  // A virtual button's new state takes effect only when SDL updates its joysticks.
  SDL_JoystickUpdate();
  SDL_GameControllerUpdate();
  s.frames(1);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  s.frames(1);
  const std::vector<std::string> notes = s.notes();
  // One line in frame 2, two in frame 3, and none in frame 4, after the controller was detached.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_TRUE(notes[0].starts_with("frame 2: controller "));
  EXPECT_TRUE(notes[1].starts_with("frame 3: controller "));
  EXPECT_EQ(notes[2], "frame 3: controller button 0");
}

}  // namespace
}  // namespace trackpaws
