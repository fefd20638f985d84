// Which widget a touch works when widgets lie over each other: a label over a button lets the
// tap through to it, a panel over a button keeps it.

#include "platform/render/ui_layout.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"

namespace trackpaws {
namespace {

constexpr glm::vec2 kScreen{1280, 720};

// A menu button as the menus build it: a face that takes the taps, its label over it as a
// sibling; and a second button under an opaque panel.
class Overlaps : public ::testing::Test {
 protected:
  Overlaps() {
    install_ui(rt);
    rt.scenes().register_scene("Menu", [this](Scene& scene) {
      SceneObject& canvas = scene.create_object("Canvas");
      canvas.add_component<Canvas>();
      SceneObject& play = scene.create_object("Play", &canvas);
      face = &place<UiButton>(scene, play, "Face", {300, 300});
      place<UiText>(scene, play, "Label", {300, 300}).text = "Play";
      place<UiButton>(scene, canvas, "Covered", {800, 300});
      place<UiImage>(scene, canvas, "Panel", {800, 300});
    });
    rt.scenes().load("Menu");
    rt.frame(1.0 / 60.0);
  }

  template <class W>
  W& place(Scene& scene, SceneObject& parent, const std::string& name, glm::vec2 at) {
    auto& widget = scene.create_object(name, &parent).add_component<W>();
    widget.anchorMin = widget.anchorMax = glm::vec2(0.0f);
    widget.offset = at;
    widget.size = {200, 100};
    return widget;
  }

  UiElement* target_at(glm::vec2 point) { return touch_target(shown_widgets(rt, kScreen), point); }

  Runtime rt;
  UiButton* face = nullptr;
};

TEST_F(Overlaps, ALabelOverAButtonLetsTheTapThrough) {
  EXPECT_EQ(target_at({300, 300}), face);
}

TEST_F(Overlaps, APanelOverAButtonKeepsTheTap) {
  EXPECT_EQ(target_at({800, 300}), nullptr);
}

}  // namespace
}  // namespace trackpaws
