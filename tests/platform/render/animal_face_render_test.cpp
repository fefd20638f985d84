// An animal's face drawn head-on: the marks of its breed's coat show on it, in its accent colour.

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/render/screenshot.h"

namespace trackpaws {
namespace {

class AnimalFaceRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    // Three animals side by side facing the camera, black with white marks: a husky, a cheetah,
    // and one of the husky's build without a pattern.
    load_scene_text(R"({"scene": "Faces", "resources": [
        {"kind": "species", "name": "Husky", "body": [0.34, 0.36, 0.82], "head": 0.3,
         "muzzle": 0.15, "ears": "pointed", "pattern": "belly"},
        {"kind": "species", "name": "Cheetah", "body": [0.34, 0.36, 0.82], "head": 0.3,
         "muzzle": 0.15, "ears": "pointed", "pattern": "spots"},
        {"kind": "species", "name": "Plain", "body": [0.34, 0.36, 0.82], "head": 0.3,
         "muzzle": 0.15, "ears": "pointed"}],
      "objects": [
        {"name": "Light", "components": [
          {"type": "SceneLighting", "fields": {"ambientIntensity": 1.5}}]},
        {"name": "Camera", "position": [0, 0.75, 2.2], "rotation": [0, 180, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 30}}]},
        {"name": "Husky", "position": [0.75, 0, 0], "components": [{"type": "AnimalModel",
          "fields": {"species": "species:Husky", "bodyColor": "#202020", "accentColor": "#ffffff"}}]},
        {"name": "Cheetah", "position": [0, 0, 0], "components": [{"type": "AnimalModel",
          "fields": {"species": "species:Cheetah", "bodyColor": "#ffffff", "accentColor": "#000000"}}]},
        {"name": "Plain", "position": [-0.75, 0, 0], "components": [{"type": "AnimalModel",
          "fields": {"species": "species:Plain", "bodyColor": "#202020", "accentColor": "#ffffff"}}]}]})");
    picture = draw();
    if (std::getenv("TRACKPAWS_FACE_PNG")) write_png("faces.png", picture);
  }
  // Pixels brighter or darker than `level` between the top of the ears and the chin of the
  // animal in the picture's third `third` (0 on the left), across the middle of its face.
  int counted(int third, bool bright, int level) const {
    int count = 0;
    const int left = third * picture.width / 3 + picture.width / 12;
    for (int y = picture.height / 3; y < picture.height * 2 / 3; ++y)
      for (int x = left; x < left + picture.width / 6; ++x) {
        const std::uint8_t* p =
            &picture.rgba[static_cast<std::size_t>(4 * (y * picture.width + x))];
        const int light = (p[0] + p[1] + p[2]) / 3;
        count += bright ? light > level : light < level;
      }
    return count;
  }

  Picture picture;
};

TEST_F(AnimalFaceRenderTest, BreedsMarkTheirFaces) {
  // The camera faces the animals, so the husky (at +x) is on the left.
  const int plain_pale = counted(2, true, 150);
  EXPECT_GT(counted(0, true, 150), plain_pale + 500) << "no husky's mask";
  // The cheetah is white here, its marks black: its eyes, nose and spots alone make about 1,400
  // such pixels, its tear lines some 700 more.
  EXPECT_GT(counted(1, false, 25), 1700) << "no cheetah's tear lines";
}

}  // namespace
}  // namespace trackpaws
