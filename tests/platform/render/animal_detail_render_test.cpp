// Runners far off are drawn with coarser skins: far fewer triangles than one close by, and still
// whole on the screen.

#include <cstddef>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/render/gl.h"

namespace trackpaws {
namespace {

// A dog side on, straight ahead of the camera, within the reach of the sun's shadows.
const char* kScene = R"({"scene": "Distance",
  "resources": [{"kind": "species", "name": "Dog"}],
  "objects": [
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Camera", "position": [0, 0.5, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 30}}]},
    {"name": "Dog", "position": [0, 0, 3], "rotation": [0, 90, 0],
     "components": [{"type": "AnimalModel", "fields": {"species": "species:Dog"}}]}
  ]})";

class AnimalDetailRenderTest : public render_test::OffscreenFixture {
 protected:
  // One frame: the triangles it sent, and the pixels that differ from the frame without the dog.
  struct Frame {
    GLuint triangles = 0;
    int covered = 0;
  };

  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    load_scene_text(kScene);
    glGenQueries(1, &query_);
    at("/Dog").set_active(false);
    without_dog_ = draw_counted(without_dog_picture_);
  }
  void TearDown() override {
    if (query_) glDeleteQueries(1, &query_);
  }

  Frame draw_counted(Picture& picture) {
    glBeginQuery(GL_PRIMITIVES_GENERATED, query_);
    picture = draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    Frame frame;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &frame.triangles);
    return frame;
  }

  // The dog `distance` metres ahead: what it adds to the frame without it.
  Frame dog_at(float distance) {
    at("/Dog").set_active(true);
    at("/Dog").set_position({0.0f, 0.0f, distance});
    Picture picture;
    Frame frame = draw_counted(picture);
    frame.triangles -= without_dog_.triangles;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
      if (picture.rgba[i] != without_dog_picture_.rgba[i] ||
          picture.rgba[i + 1] != without_dog_picture_.rgba[i + 1] ||
          picture.rgba[i + 2] != without_dog_picture_.rgba[i + 2])
        ++frame.covered;
    }
    return frame;
  }

  GLuint query_ = 0;
  Frame without_dog_;
  Picture without_dog_picture_;
};

TEST_F(AnimalDetailRenderTest, AFarRunnerCostsAFractionOfTheTrianglesOfANearOneAndStillShows) {
  const Frame near = dog_at(3.0f);
  const Frame far = dog_at(24.0f);
  ASSERT_GT(near.covered, 1000) << "the near dog should fill a good part of the picture";
  EXPECT_LT(far.triangles * 4, near.triangles)
      << "near " << near.triangles << " triangles, far " << far.triangles;
  // Eight times as far, it covers about a 64th of the pixels (its shadow shrinks alike).
  EXPECT_GT(far.covered * 64 * 2, near.covered) << "the far dog should still show whole";
}

}  // namespace
}  // namespace trackpaws
