// Tests of the UI widgets: their bindings, clicks and refusals.
#include "platform/ui/ui.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/ui/number_text.h"
#include "platform/ui/scene_text.h"

namespace trackpaws {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes down every handler the widgets call, with its argument.
class Recorder : public Component {
 public:
  // The calls in the order they arrived, never cleared by the tests. They compare the whole list,
  // so an extra, missing or misplaced call shows up as a failure.
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void Say(const std::string& text) { calls.push_back("Say " + text); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // Uses number_text so that 1.5f is written "1.5" and 2 is written "2"; std::to_string would pad
  // both to six decimals.
  void Scale(float f) { calls.push_back("Scale " + number_text(f)); }
};

// A runtime with the UI types, a Recorder on "/Recorder", and a fixture scene built by the test.
class UiFixture {
 public:
  // Registration has to come before any scene is loaded: a scene file finds the Recorder by this
  // type name, and bindings find its methods by the handler names given here.
  UiFixture() {
    install_ui(rt);
    rt.registry()
        .add<Recorder>("Recorder")
        .handler("Ping", &Recorder::Ping)
        .handler("Say", &Recorder::Say)
        .handler("Count", &Recorder::Count)
        .handler("Scale", &Recorder::Scale);
  }

  // Builds the scene under a Canvas on "/Canvas", loads it and runs its first frame.
  void load(const std::function<void(Scene&, SceneObject& canvas)>& build) {
    // `build` is captured by value because the registered builder is kept by the runtime, while
    // the parameter is only a reference to the caller's function.
    rt.scenes().register_scene("Fixture", [this, build](Scene& scene) {
      // The recorder is made before `build` runs, so the bindings a test writes inside its builder
      // can already point at it.
      recorder = &scene.create_object("Recorder").add_component<Recorder>();
      SceneObject& canvas = scene.create_object("Canvas");
      canvas.add_component<Canvas>();
      build(scene, canvas);
    });
    rt.scenes().load("Fixture");
    // The tests look at their widgets only after this first frame, so a correction made while
    // starting up, such as a slider's value being brought into range, is already visible to them.
    frame();
  }
  void frame() { rt.frame(1.0 / 60); }

  Runtime rt;
  // Null until the builder in load() has run, and owned by the scene. A test that loads a scene
  // file instead of calling load() leaves it null and has to find its Recorder in that scene.
  Recorder* recorder = nullptr;
};

// Puts the widget on a new object of its own under `parent`. The name becomes the last part of the
// path in log messages, as in "/Canvas/Play".
template <class Widget>
Widget& add_widget(Scene& scene, SceneObject& parent, const std::string& name) {
  return scene.create_object(name, &parent).add_component<Widget>();
}

// One way to make a working button refuse clicks. `name` ends up in the name of the test, so it
// must be unique and hold only letters, digits or underscores.
struct ClickCase {
  const char* name;
  std::function<void(UiButton&)> spoil;
};

class UiButtonRefusal : public ::testing::TestWithParam<ClickCase> {};

// The button sits under a Panel, not straight under the canvas, so that the InactiveParent case
// can switch off a plain parent and leave the canvas active.
TEST_P(UiButtonRefusal, ClickRunsNothing) {
  UiFixture ui;
  UiButton* button = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    SceneObject& panel = scene.create_object("Panel", &canvas);
    button = &add_widget<UiButton>(scene, panel, "Play");
    button->onClick = {{ui.recorder, "Ping", {}}};
  });
  // The button is spoiled after it has started normally, and a frame passes before the click, so
  // the refusal is tested on a settled state.
  GetParam().spoil(*button);
  ui.frame();

  EXPECT_FALSE(button->click());
  // One more frame, so that a call put off until later would be caught as well as one made during
  // the click.
  ui.frame();
  EXPECT_THAT(ui.recorder->calls, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    UiButton, UiButtonRefusal,
    ::testing::Values(
        ClickCase{"InactiveObject", [](UiButton& b) { b.object().set_active(false); }},
        ClickCase{"InactiveParent", [](UiButton& b) { b.object().parent()->set_active(false); }},
        ClickCase{"DisabledComponent", [](UiButton& b) { b.set_enabled(false); }},
        ClickCase{"NotInteractable", [](UiButton& b) { b.interactable = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A binding that can't be called is logged and skipped: "Missing" stands third of six, the three
// after it still run, and click() still returns true. The whole number 2 is also accepted by
// Scale, which takes a float.
TEST(UiButton, ClickRunsEveryBindingInOrderWithItsArgument) {
  UiFixture ui;
  UiButton* button = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    button = &add_widget<UiButton>(scene, canvas, "Play");
    button->onClick = {{ui.recorder, "Say", std::string("QuickRace")},
                       {ui.recorder, "Count", 3},
                       {ui.recorder, "Missing", {}},
                       {ui.recorder, "Scale", 1.5f},
                       {ui.recorder, "Scale", 2},
                       {ui.recorder, "Ping", {}}};
  });

  // No frame runs between the click and the check, so the handlers must have run before click()
  // returned.
  EXPECT_TRUE(button->click());
  EXPECT_THAT(ui.recorder->calls,
              ElementsAre("Say QuickRace", "Count 3", "Scale 1.5", "Scale 2", "Ping"));
  EXPECT_TRUE(ui.rt.log().contains(
      "UiButton on \"/Canvas/Play\": onClick couldn't call \"Missing\" (no target, no such "
      "handler, or another argument kind)"));
}

TEST(UiToggle, RunsItsBindingsOncePerChangeByCodeOrClick) {
  UiFixture ui;
  UiToggle* toggle = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    toggle = &add_widget<UiToggle>(scene, canvas, "Music");
    toggle->onValueChanged = {{ui.recorder, "Ping", {}}};
  });
  // A reference, not a copy, so each check below sees the calls made since the last one.
  std::vector<std::string>& calls = ui.recorder->calls;

  // The builder leaves isOn alone and the toggle starts off, so this is a real change and gives
  // one Ping. Setting the same value again gives none.
  toggle->set_is_on(true);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_THAT(calls, ElementsAre("Ping"));
  toggle->set_is_on(true);
  EXPECT_THAT(calls, ElementsAre("Ping"));

  EXPECT_TRUE(toggle->click());
  EXPECT_FALSE(toggle->isOn);
  EXPECT_THAT(calls, ElementsAre("Ping", "Ping"));

  toggle->interactable = false;
  EXPECT_FALSE(toggle->click());
  // Made interactable again first, so that the inactive object is the only reason left for the
  // next click to be refused.
  toggle->interactable = true;
  toggle->object().set_active(false);
  EXPECT_FALSE(toggle->click());
  EXPECT_FALSE(toggle->isOn);
  EXPECT_THAT(calls, ElementsAre("Ping", "Ping"));

  // Code still changes a hidden toggle, and its listeners still hear of it.
  toggle->set_is_on(true);
  EXPECT_THAT(calls, ElementsAre("Ping", "Ping", "Ping"));
}

// A change is judged after the value is brought into range. From 4, setting -5 stores 2 and
// reports; 15 stores 10 and reports; 20 also comes to 10, which is already stored, so nothing is
// reported.
TEST(UiSlider, KeepsItsValueInRangeAndReportsOnlyChanges) {
  UiFixture ui;
  UiSlider* slider = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    slider = &add_widget<UiSlider>(scene, canvas, "Volume");
    slider->minValue = 2.0f;
    slider->maxValue = 10.0f;
    slider->value = 4.0f;
    slider->onValueChanged = {{ui.recorder, "Ping", {}}};
  });
  struct Step {
    float set;
    float expected;
    bool reported;
  };
  const Step steps[] = {{-5.0f, 2.0f, true},
                        {6.0f, 6.0f, true},
                        {6.0f, 6.0f, false},
                        {15.0f, 10.0f, true},
                        {20.0f, 10.0f, false}};
  for (const Step& step : steps) {
    // The calls are counted per step, from before set_value until after the frame, so a second
    // report coming from the frame would fail the step too.
    const std::size_t before = ui.recorder->calls.size();
    slider->set_value(step.set);
    ui.frame();
    EXPECT_EQ(slider->value, step.expected) << "after set_value(" << step.set << ")";
    EXPECT_EQ(ui.recorder->calls.size() - before, step.reported ? 1u : 0u)
        << "after set_value(" << step.set << ")";
  }
  // The value stands at the maximum: (10 - 2) / (10 - 2) = 1.
  EXPECT_EQ(slider->normalized_value(), 1.0f);

  // NaN compares false with every number, so a plain range check can let it through. It has to be
  // refused by itself, leaving the 10 from the last step.
  slider->set_value(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider->value, 10.0f);
  EXPECT_TRUE(ui.rt.log().contains(
      "UiSlider on \"/Canvas/Volume\": refused a value that is not a finite number"));
}

TEST(UiSlider, ReportsAnUpsideDownRange) {
  UiFixture ui;
  UiSlider* slider = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    slider = &add_widget<UiSlider>(scene, canvas, "Volume");
    slider->minValue = 5.0f;
    slider->maxValue = 1.0f;
    slider->value = 3.0f;
  });

  // Nothing calls set_value here: loading and the first frame alone turn the 3 into minValue, 5,
  // and write the message.
  EXPECT_EQ(slider->value, 5.0f);
  EXPECT_TRUE(ui.rt.log().contains(
      "UiSlider on \"/Canvas/Volume\": minValue 5 is above maxValue 1; the value stays at "
      "minValue"));
}

// The file gives the toggle isOn true and the slider a value of 7 in a range of 1 to 5. The slider
// ends at 5, yet neither widget's Ping binding runs, since filling in fields is not a change to
// report.
TEST(UiSceneFile, FillsTheWidgetsAndRunsNothingWhileLoading) {
  UiFixture ui;
  SceneTextFolder files;
  files.load(ui.rt, R"({
    "scene": "Menu",
    "resources": [{"kind": "sprite", "name": "First", "size": [64, 64], "color": "#ffcc00"}],
    "objects": [
      {"name": "Recorder", "components": [{"type": "Recorder"}]},
      {"name": "Canvas",
       "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}],
       "children": [
         {"name": "Play", "components": [
           {"type": "UiImage", "fields": {"sprite": "sprite:First", "color": "#ffffff80"}},
           {"type": "UiButton", "fields": {
             "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [10, 10],
             "size": [120, 40], "interactable": true,
             "onClick": [{"target": "@/Recorder:Recorder", "handler": "Say",
                          "arg": "QuickRace"}]}}]},
         {"name": "Music", "components": [{"type": "UiToggle", "fields": {
           "isOn": true,
           "onValueChanged": [{"target": "@/Recorder:Recorder", "handler": "Ping"}]}}]},
         {"name": "Volume", "components": [{"type": "UiSlider", "fields": {
           "value": 7, "minValue": 1, "maxValue": 5,
           "onValueChanged": [{"target": "@/Recorder:Recorder", "handler": "Ping"}]}}]},
         {"name": "Lap", "components": [{"type": "UiText", "fields": {
           "text": "Lap 1/3", "fontSize": 24, "color": "#ffffff",
           "alignment": "middleCenter"}}]}]},
      {"name": "FinishSign",
       "components": [{"type": "WorldText", "fields": {"text": "Finish", "size": 2}}]}]
  })");
  SceneManager& scenes = ui.rt.scenes();
  // Stops the test here if the scene didn't load, because the lines below use what find() returns
  // without checking it. The log is printed to show why loading failed.
  ASSERT_EQ(scenes.active_scene_name(), "Menu") << ::testing::PrintToString(ui.rt.log().lines());
  auto* recorder = scenes.find("Recorder")->get_component<Recorder>();
  auto* image = scenes.find("Canvas/Play")->get_component<UiImage>();
  auto* play = scenes.find("Canvas/Play")->get_component<UiButton>();
  auto* lap = scenes.find("Canvas/Lap")->get_component<UiText>();

  EXPECT_TRUE(scenes.find("Canvas/Music")->get_component<UiToggle>()->isOn);
  EXPECT_EQ(scenes.find("Canvas/Volume")->get_component<UiSlider>()->value, 5.0f);
  EXPECT_THAT(recorder->calls, IsEmpty());
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->size, glm::vec2(64.0f));
  // "#ffcc00" gives green as 0xcc = 204, and 204 / 255 = 0.8. With no alpha digits the colour is
  // opaque.
  EXPECT_EQ(image->sprite->color, (Color{1.0f, 0.8f, 0.0f, 1.0f}));
  // The last two digits of "#ffffff80" are the alpha: 0x80 = 128, out of 255.
  EXPECT_EQ(image->color.a, 128 / 255.0f);
  EXPECT_EQ(lap->text, "Lap 1/3");
  EXPECT_EQ(lap->fontSize, 24);
  EXPECT_EQ(lap->alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(scenes.find("FinishSign")->get_component<WorldText>()->size, 2.0f);
  // 640x360 layout pixels on a 1280x720 screen are doubled.
  EXPECT_EQ(play->screen_rect({1280.0f, 720.0f}), (ScreenRect{{20, 20}, {260, 100}}));

  // The same list was empty after loading, so the one entry comes from this click, through a
  // target and handler given as text in the file.
  EXPECT_TRUE(play->click());
  EXPECT_THAT(recorder->calls, ElementsAre("Say QuickRace"));
}

TEST(SpriteImage, RefusesBadDescriptionsNamingTheProblem) {
  Runtime rt;
  install_ui(rt);
  const auto read = *rt.registry().resource_reader("sprite");
  struct Bad {
    const char* data;
    const char* message;
  };
  // Each text is valid JSON, so the parser accepts it and the error has to come from the sprite
  // reader. Each message begins with the field at fault, except the last, where the whole value is
  // of the wrong kind.
  const Bad cases[] = {
      {R"({"color": "#ffcc00"})", "size: missing"},
      {R"({"size": "big"})", R"(size: expected a list of 2 numbers, got "big")"},
      {R"({"size": [0, 64]})", "size: expected two pixel sizes above 0, got [0,64]"},
      {R"({"size": [64, 64], "colour": "#ffcc00"})", "colour: not a value a sprite has"},
      {R"({"size": [64, 64], "color": "#ffcc0"})", "color: expected a colour"},
      {"[64, 64]", "expected an object of the resource's values, got [64,64]"},
  };
  for (const Bad& bad : cases) {
    try {
      read("First", Json::parse(bad.data));
      // Reached only when the reader accepted the bad description without throwing.
      ADD_FAILURE() << bad.data << " was read";
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(bad.message)) << bad.data;
    }
  }
}

// Anchors are fractions of the parent's area and `size` is added to the span between them. `pivot`
// is the point of the widget, as a fraction of it, that `offset` places.
struct RectCase {
  const char* name;
  glm::vec2 anchor_min, anchor_max, offset, size, pivot;
  ScreenRect expected;
};

class UiLayout : public ::testing::TestWithParam<RectCase> {};

// On an 800x600 screen, directly under the canvas.
TEST_P(UiLayout, PlacesTheWidgetOnTheScreen) {
  const RectCase& c = GetParam();
  UiFixture ui;
  UiElement* element = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    element = &add_widget<UiElement>(scene, canvas, "Panel");
    element->anchorMin = c.anchor_min;
    element->anchorMax = c.anchor_max;
    element->offset = c.offset;
    element->size = c.size;
    element->pivot = c.pivot;
  });

  // The canvas keeps its default referenceResolution, and the expected rectangles hold at a scale
  // of 1.
  EXPECT_EQ(element->screen_rect({800.0f, 600.0f}), c.expected);
}

// y grows upwards. TopRightCorner: the anchor (800, 600) plus (-10, -10) puts the top right corner
// at (790, 590), and 100x50 reaches back to (690, 540). TopStripInset: the anchors span 800
// across, and -40 leaves 760, centred from 20 to 780; they span nothing in height, so 80 hangs
// down from 600 to 520.
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiLayout,
    ::testing::Values(
        RectCase{"Centred",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0, 0},
                 {100, 50},
                 {0.5f, 0.5f},
                 {{350, 275}, {450, 325}}},
        RectCase{"FullScreen", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {{0, 0}, {800, 600}}},
        RectCase{
            "BottomLeftCorner", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0}, {{10, 20}, {110, 70}}},
        RectCase{"TopRightCorner",
                 {1, 1},
                 {1, 1},
                 {-10, -10},
                 {100, 50},
                 {1, 1},
                 {{690, 540}, {790, 590}}},
        RectCase{"TopStripInset",
                 {0, 1},
                 {1, 1},
                 {0, 0},
                 {-40, 80},
                 {0.5f, 1},
                 {{20, 520}, {780, 600}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiLayout, NestsInTheParentWidgetAndScalesWithTheCanvas) {
  UiFixture ui;
  UiElement* panel = nullptr;
  UiText* label = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    // Half of the 800x600 screen used below, so every layout length is doubled.
    canvas.get_component<Canvas>()->referenceResolution = {400.0f, 300.0f};
    panel = &add_widget<UiElement>(scene, canvas, "Panel");
    panel->anchorMin = panel->anchorMax = {0.0f, 0.0f};
    panel->pivot = {0.0f, 0.0f};
    panel->offset = {10.0f, 10.0f};
    panel->size = {100.0f, 50.0f};
    // An object between the two with no widget of its own lays nothing out.
    SceneObject& group = scene.create_object("Group", &panel->object());
    label = &add_widget<UiText>(scene, group, "Label");
    label->anchorMin = {0.0f, 0.0f};
    label->anchorMax = {1.0f, 1.0f};
    label->size = {-20.0f, -20.0f};
  });

  // The panel starts at 10 * 2 = 20 and measures 200x100. The label fills it less 20 * 2 = 40 each
  // way, which is 20 pixels on every side: from (40, 40) to (200, 100).
  EXPECT_EQ(panel->screen_rect({800.0f, 600.0f}), (ScreenRect{{20, 20}, {220, 120}}));
  EXPECT_EQ(label->screen_rect({800.0f, 600.0f}), (ScreenRect{{40, 40}, {200, 100}}));
  // The point (40, 100) is the label's top left corner, so the edges count as inside; (39, 50) is
  // one pixel too far left.
  EXPECT_TRUE(label->screen_rect({800.0f, 600.0f}).contains({40.0f, 100.0f}));
  EXPECT_FALSE(label->screen_rect({800.0f, 600.0f}).contains({39.0f, 50.0f}));
}

// A layout made for 400x300 keeps its size by the shorter side when the screen is held upright,
// and an object with a UiPortrait takes that place there instead, its children with it.
TEST(UiLayout, APortraitScreenScalesByItsShorterSideAndTakesThePortraitPlace) {
  UiFixture ui;
  UiImage* button = nullptr;
  UiText* label = nullptr;
  UiText* caption = nullptr;
  ui.load([&](Scene& scene, SceneObject& canvas) {
    canvas.get_component<Canvas>()->referenceResolution = {400.0f, 300.0f};
    button = &add_widget<UiImage>(scene, canvas, "Button");
    // Anchors and pivot stay at their centred defaults. At 600x450 the scale is 1.5, so the middle
    // is at 300 + 150 = 450 and the 150 pixel width runs from 375 to 525.
    button->offset = {100.0f, 0.0f};
    button->size = {100.0f, 50.0f};
    // The upright place has an offset of its own, left at zero here, so the button's 100 to the
    // right doesn't carry over. At 600x1000 it is 200 wide around x = 300, standing on the bottom
    // edge.
    auto& upright = button->object().add_component<UiPortrait>();
    upright.anchorMin = upright.anchorMax = {0.5f, 0.0f};
    upright.pivot = {0.5f, 0.0f};
    upright.size = {100.0f, 50.0f};
    // Stretched over the button with nothing added, so its rectangle must equal the button's on
    // each screen, including where the portrait place applies.
    label = &add_widget<UiText>(scene, button->object(), "Label");
    label->anchorMin = {0.0f, 0.0f};
    label->anchorMax = {1.0f, 1.0f};
    label->size = {0.0f, 0.0f};
    // Has no UiPortrait, so it stays centred on upright screens and shows the change of scale
    // alone: at 600x1000 it is 400x80 around (300, 500).
    caption = &add_widget<UiText>(scene, canvas, "Caption");
    caption->size = {200.0f, 40.0f};
  });

  struct Case {
    glm::vec2 screen;
    ScreenRect button, caption;
  };
  const Case cases[] = {
      // Landscape: fitted as before, 1.5 and 2 times the reference.
      {{600.0f, 450.0f}, {{375, 187.5f}, {525, 262.5f}}, {{150, 195}, {450, 255}}},
      {{800.0f, 600.0f}, {{500, 250}, {700, 350}}, {{200, 260}, {600, 340}}},
      // 300x400 upright is the reference turned: scale 1, not 0.75.
      {{300.0f, 400.0f}, {{100, 0}, {200, 50}}, {{50, 180}, {250, 220}}},
      // 600x1000: 2 by the shorter side.
      {{600.0f, 1000.0f}, {{200, 0}, {400, 100}}, {{100, 460}, {500, 540}}},
  };
  // The same widgets are measured for each screen with no reload or frame between, so screen_rect
  // must work from the size it is given and not from an earlier result.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    EXPECT_EQ(button->screen_rect(c.screen), c.button);
    EXPECT_EQ(label->screen_rect(c.screen), c.button);
    EXPECT_EQ(caption->screen_rect(c.screen), c.caption);
  }
}

}  // namespace
}  // namespace trackpaws
