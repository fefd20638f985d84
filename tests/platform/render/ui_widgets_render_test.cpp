// Menu widgets drawn offscreen as a player sees them: a held button shrinks and darkens, a panel
// fades in when shown, a stat bar is a filled bar.

#include <memory>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_pointer.h"
#include "platform/ui/scene_text.h"
#include "platform/ui/widgets.h"

namespace trackpaws {
namespace {

// A white face filling its button, a label beside it, and a second button that is never held.
const char* kScene = R"({"scene": "Buttons",
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}],
     "children": [
       {"name": "Go", "components": [{"type": "UiElement", "fields": {"offset": [-150, 0], "size": [200, 100]}}],
        "children": [
          {"name": "Face", "components": [
            {"type": "UiImage", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "color": "#ffffff"}},
            {"type": "UiButton", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}]},
          {"name": "Label", "components": [{"type": "UiText", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "text": "Go", "fontSize": 40,
            "color": "#000000", "alignment": "middleCenter"}}]}]},
       {"name": "Other", "components": [
         {"type": "UiImage", "fields": {"offset": [150, 0], "size": [200, 100], "color": "#ffffff"}},
         {"type": "UiButton", "fields": {"offset": [150, 0], "size": [200, 100]}}]}]}
  ]})";

// The bounds and mean brightness of the bright pixels in one half of the picture.
struct Bright {
  // Both start outside the picture, so the first bright pixel replaces them. With no bright pixel
  // they keep these values, and count has to be checked before the bounds mean anything.
  glm::ivec2 min{100000}, max{-1};
  double brightness = 0;
  int count = 0;
};

// Covers the full height and the columns from x_from up to but not including x_to. Brightness is a
// mean of red, green and blue added together, so it runs to 765, not 255.
Bright bright_in(const Picture& picture, int x_from, int x_to) {
  Bright b;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = x_from; x < x_to; ++x) {
      const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((y * picture.width + x) * 4)];
      const int sum = p[0] + p[1] + p[2];
      // 300 of 765 is an average of 100 a channel: white (765) counts, and the black label (0)
      // drops out of both the count and the mean.
      if (sum < 300) continue;
      b.min = glm::min(b.min, glm::ivec2(x, y));
      b.max = glm::max(b.max, glm::ivec2(x, y));
      b.brightness += sum;
      ++b.count;
    }
  }
  if (b.count) b.brightness /= b.count;
  return b;
}

// A stat bar half full across the middle of the screen: a slider that calls nothing.
const char* kBarScene = R"({"scene": "Bars",
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}],
     "children": [
       {"name": "Speed", "components": [{"type": "UiSlider", "fields": {
         "size": [400, 40], "value": 5, "minValue": 0, "maxValue": 10}}]}]}
  ]})";

class UiWidgetsRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    // A skip in the base SetUp ends that function alone, so without this check the platform would
    // be installed for a skipped test.
    if (IsSkipped()) return;
    install_platform(rt);
  }

  void show(const char* scene) {
    folder.load(rt, scene);
    // Built for the runtime that has just loaded the scene. draw_with uses it, so a test calls
    // show first.
    renderer = std::make_unique<Renderer>(rt);
  }

  Picture draw_with(const UiPointer& pointer) {
    renderer->draw(kSize, &pointer);
    return context->read();
  }

  SceneTextFolder folder;
};

TEST_F(UiWidgetsRenderTest, AHeldButtonDrawsSmallerAndDarkerAndSpringsBackOnRelease) {
  show(kScene);
  UiPointer pointer(rt);
  const glm::vec2 screen(kSize);
  // The centre of Go on a 640 by 360 screen: 320 - 150 = 170 across and 180 down. Go spans x
  // 70..270 and Other x 370..570, so a split at 320 puts one button in each half.
  const glm::vec2 on_go(170, 180);
  const Bright before = bright_in(draw_with(pointer), 0, kSize.x / 2);
  const Bright other_before = bright_in(draw_with(pointer), kSize.x / 2, kSize.x);
  ASSERT_GT(before.count, 0) << "the button is not drawn";

  pointer.press(0, on_go, screen);
  const Picture held = draw_with(pointer);
  const Bright pressed = bright_in(held, 0, kSize.x / 2);
  EXPECT_LT(pressed.max.x - pressed.min.x, before.max.x - before.min.x) << "not narrower";
  EXPECT_LT(pressed.max.y - pressed.min.y, before.max.y - before.min.y) << "not lower";
  EXPECT_LT(pressed.brightness, before.brightness - 20) << "not darker";
  const Bright other = bright_in(held, kSize.x / 2, kSize.x);
  EXPECT_EQ(other.min, other_before.min) << "the other button moved";
  EXPECT_EQ(other.max, other_before.max) << "the other button moved";

  pointer.release(0, on_go, screen);
  // No frame runs between the release and this drawing, so the button must be back in place at
  // once.
  const Bright after = bright_in(draw_with(pointer), 0, kSize.x / 2);
  EXPECT_EQ(after.min, before.min);
  EXPECT_EQ(after.max, before.max);
}

TEST_F(UiWidgetsRenderTest, AStatBarIsFilledToItsValueWithoutAHandle) {
  show(kBarScene);
  const Picture picture = draw();
  // The bar spans x 120..520 at y 160..200, its fill 0.7 of that height, up to the middle, 320.
  const Bright fill = bright_in(picture, 0, kSize.x);
  ASSERT_GT(fill.count, 0) << "the bar is not filled";
  EXPECT_NEAR(fill.min.x, 120, 3);
  EXPECT_NEAR(fill.max.x, 320, 3) << "the fill does not end at the value";
  // The fill is 0.7 of 40, so 28 high around y 180: 166 to 194. The limits leave two pixels of
  // slack on either side.
  EXPECT_GE(fill.min.y, 164) << "a handle stands out of the bar";
  EXPECT_LE(fill.max.y, 196) << "a handle stands out of the bar";
}

TEST_F(UiWidgetsRenderTest, APanelShownLaterFadesInOverAFifthOfASecondEvenWhilePaused) {
  show(kScene);
  UiPointer pointer(rt);
  SceneObject* other = rt.scenes().current()->object_at("/Canvas/Other");
  const Bright at_start = bright_in(draw_with(pointer), kSize.x / 2, kSize.x);
  EXPECT_GT(at_start.brightness, 700) << "what shows on the first frame is not simply there";

  other->set_active(false);
  // Draws once with the panel off, so that a picture without it comes before its return; otherwise
  // off and on would both fall between two drawings.
  draw_with(pointer);
  // A time scale of zero pauses the game. The fade must run on time that this does not scale, or
  // the panel would stay faint through the frames below.
  rt.set_time_scale(0.0f);
  other->set_active(true);
  rt.frame(1.0 / 60);
  const Bright arriving = bright_in(draw_with(pointer), kSize.x / 2, kSize.x);
  // Only 1/60 s of the 1/5 s has run, about a twelfth, so the panel is still too faint for many of
  // its pixels to pass the threshold of 300.
  EXPECT_LT(arriving.count, at_start.count / 4) << "the panel is there at once";
  // Six frames of 1/30 s add 0.2 s to the 1/60 s already run, about 0.217 s in total, just past
  // the end of the fade.
  for (int i = 0; i < 6; ++i)
    rt.frame(1.0 / 30);
  const Bright in_place = bright_in(draw_with(pointer), kSize.x / 2, kSize.x);
  EXPECT_EQ(in_place.min, at_start.min) << "the panel did not come into place";
  EXPECT_EQ(in_place.max, at_start.max) << "the panel did not come into place";
  EXPECT_NEAR(in_place.brightness, at_start.brightness, 1.0);
}

}  // namespace
}  // namespace trackpaws
