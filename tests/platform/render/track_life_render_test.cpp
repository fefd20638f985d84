// The living track as drawn: the painted finish line and lane lines where the track's path puts
// them, the crowd and the flags moving while their stand keeps still, the crowd cheering harder
// near the finish, and dust behind a running runner only.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "offscreen_fixture.h"
#include "platform/looks/looks.h"
#include "platform/paths/paths.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_text.h"
#include "platform/view/camera.h"

namespace trackpaws {
namespace {

class TrackLifeRenderTest : public render_test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    install_platform(rt);
    install_looks(rt);
  }

  // A sunlit stage seen by a camera at `eye` turned by `rotation`, holding `objects`.
  void load(const std::string& eye, const std::string& rotation, const std::string& objects) {
    folder.load(rt, R"({"scene": "Stage", "resources": [
      {"kind": "species", "name": "Hound", "body": [0.4, 0.45, 1.2]}], "objects": [
      {"name": "Lighting", "components": [{"type": "SceneLighting"}]},
      {"name": "Sun", "rotation": [60, 30, 0], "components": [{"type": "Light"}]},
      {"name": "Camera", "position": )" +
                        eye + R"(, "rotation": )" + rotation + R"(,
       "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},)" +
                        objects + "]}");
    ASSERT_NE(rt.scenes().current(), nullptr) << rt.log().lines().back();
    renderer = std::make_unique<Renderer>(rt);
  }

  // The pixel (from the picture's bottom left) where the camera shows `world`.
  glm::ivec2 pixel_of(const glm::vec3& world) {
    const Camera& camera = *at("/Camera").get_component<Camera>();
    const float aspect = static_cast<float>(kSize.x) / static_cast<float>(kSize.y);
    const glm::vec4 clip =
        camera.projection_matrix(aspect) * camera.view_matrix() * glm::vec4(world, 1.0f);
    const glm::vec2 unit = glm::vec2(clip) / clip.w * 0.5f + 0.5f;
    return glm::ivec2(unit * glm::vec2(kSize));
  }
  static glm::ivec3 colour_at(const Picture& picture, glm::ivec2 pixel) {
    const auto i = static_cast<std::size_t>((pixel.y * kSize.x + pixel.x) * 4);
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
  }
  static int brightness(const glm::ivec3& c) { return (c.r + c.g + c.b) / 3; }

  // The pixels that differ between two pictures, and the highest row and mean column among them.
  struct Difference {
    int pixels = 0;
    int top = -1;
    float mean_x = 0.0f;
  };
  static Difference difference(const Picture& a, const Picture& b) {
    Difference d;
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        if (colour_at(a, {x, y}) == colour_at(b, {x, y})) continue;
        ++d.pixels;
        d.top = std::max(d.top, y);
        d.mean_x += static_cast<float>(x);
      }
    }
    if (d.pixels) d.mean_x /= static_cast<float>(d.pixels);
    return d;
  }
  Picture after_frames(int frames) {
    for (int i = 0; i < frames; ++i)
      rt.frame(1.0 / 60);
    return draw();
  }
};

// A straight band along x through the origin, 6 across, its lines at the middle and 1.5 to each
// side, the finish at x = 5; seen from straight above.
const char* const kPaintedTrack = R"(
    {"name": "Grass", "components": [
      {"type": "MeshShape", "fields": {"primitive": "plane", "size": [80, 1, 80], "color": "#40a040"}}]},
    {"name": "Track", "components": [
      {"type": "Path", "fields": {"points": [[-20, 0, 0], [20, 0, 0]]}},
      {"type": "TrackRibbon", "fields": {"path": "@/Track:Path", "width": 6.6, "color": "#8c6b4d"}},
      {"type": "TrackMarkings", "fields": {"path": "@/Track:Path", "lines": [-1.5, 0, 1.5],
        "dashLength": 2, "gapLength": 2, "finishPoint": [5, 0, 0.4], "bandWidth": 6,
        "finishDepth": 1, "color": "#ffffff", "finishColor": "#101010"}}]})";

TEST_F(TrackLifeRenderTest, TheFinishLineIsChequeredAcrossTheBandAndTheLanesAreDashed) {
  load("[0, 12, 0]", "[90, 0, 0]", kPaintedTrack);
  const Picture picture = draw();
  // Across the band, the finish line's squares (0.5 across) alternate dark and light, the two
  // rows out of step; the path's left is -z.
  for (int row = 0; row < 2; ++row) {
    const float x = 5.0f + (row == 0 ? -0.25f : 0.25f);
    for (int square = 0; square < 12; ++square) {
      const float z = 3.0f - 0.25f - 0.5f * static_cast<float>(square);
      const int seen = brightness(colour_at(picture, pixel_of({x, 0, z})));
      const bool dark = (square + row) % 2 == 0;
      if (dark)
        EXPECT_LT(seen, 60) << "row " << row << ", square " << square << " should be dark";
      else
        EXPECT_GT(seen, 170) << "row " << row << ", square " << square << " should be light";
    }
  }
  // Off the finish, the lines are white on their dashes (x from -20 to -18, -16 to -14...) and
  // the track between them is not; nothing is dark.
  const int on_dash = brightness(colour_at(picture, pixel_of({-11.0f, 0, 1.5f})));
  const int in_gap = brightness(colour_at(picture, pixel_of({-9.0f, 0, 1.5f})));
  const int between = brightness(colour_at(picture, pixel_of({-11.0f, 0, 0.75f})));
  EXPECT_GT(on_dash, 170) << "a dash of the lane line should be painted white";
  EXPECT_LT(in_gap, 150) << "the gap between dashes should show the track";
  EXPECT_LT(between, 150) << "between the lines should show the track";
  EXPECT_GT(brightness(colour_at(picture, pixel_of({-3.0f, 0, 0.75f}))), 60)
      << "the finish line is drawn away from the finish";
}

// A stand with a crowd on it and flags on its poles, seen from the front; a runner tagged
// "Player" stands at /Runner, and the crowd cheers when it is near /Finish.
const char* const kStand = R"(
    {"name": "Finish", "position": [0, 0, 30]},
    {"name": "Runner", "tag": "Player", "position": [0, 0, 100]},
    {"name": "Stand", "components": [
      {"type": "ShapeSet", "fields": {"shapes": [
        ["box", [0, 0.5, 0], [8, 1, 1.5], "#8d99ae"], ["cylinder", [-3, 2, 0], [0.1, 4, 0.1], "#e0e0e0"],
        ["cylinder", [3, 2, 0], [0.1, 4, 0.1], "#e0e0e0"]]}},
      {"type": "Crowd", "fields": {"rows": 1, "seats": 6, "first": [-3, 1, 0], "seatStep": [1.2, 0, 0],
        "height": 0.9, "colors": ["#e63946", "#ffb703", "#457b9d"], "cheerFocus": "@/Finish",
        "cheerReach": 10, "calm": 0.1}},
      {"type": "WavingFlags", "fields": {"poles": [[-3, 4, 0], [3, 4, 0]], "size": [1.2, 0.7],
        "colors": ["#2a9d8f"], "wind": 1}}]})";

TEST_F(TrackLifeRenderTest, TheCrowdAndTheFlagsMoveWhileTheirStandKeepsStill) {
  load("[0, 2.5, -8]", "[5, 0, 0]", kStand);
  SceneObject& stand = at("/Stand");
  auto* crowd = stand.get_component<Crowd>();
  auto* flags = stand.get_component<WavingFlags>();
  struct Case {
    const char* what;
    Component* moving;
    Component* still;
  };
  for (const Case& c : {Case{"the crowd", crowd, flags}, Case{"the flags", flags, crowd}}) {
    c.moving->set_enabled(true);
    c.still->set_enabled(false);
    const Picture now = after_frames(1);
    EXPECT_GT(difference(now, after_frames(20)).pixels, 40) << c.what << " should move";
    c.moving->set_enabled(false);
    const Picture bare = after_frames(1);
    EXPECT_GT(difference(now, bare).pixels, 200) << c.what << " should be drawn";
    EXPECT_EQ(difference(bare, after_frames(20)).pixels, 0) << "the stand itself moved";
  }
}

TEST_F(TrackLifeRenderTest, TheCrowdJumpsAndWavesHigherNearTheFinish) {
  load("[0, 2.5, -8]", "[5, 0, 0]", kStand);
  at("/Stand").get_component<WavingFlags>()->set_enabled(false);
  Crowd& crowd = *at("/Stand").get_component<Crowd>();
  crowd.set_enabled(false);
  const Picture bare = draw();
  crowd.set_enabled(true);
  // The highest the crowd reaches on the screen over a second.
  auto highest = [&] {
    int top = -1;
    for (int sample = 0; sample < 12; ++sample)
      top = std::max(top, difference(bare, after_frames(5)).top);
    return top;
  };
  const int calm = highest();
  at("/Runner").set_position({0, 0, 28});
  const int cheering = highest();
  EXPECT_GT(cheering, calm + 6) << "near the finish the crowd should reach higher, arms up";
  EXPECT_NEAR(crowd.cheer(&at("/Runner")), 0.1f + 0.9f * 0.8f, 1e-4f);
}

// A hound on a long straight along x, seen from its side; its PathMover starts only when
// `started`, at `speed`.
std::string hound(bool started, float speed) {
  return R"(
    {"name": "Grass", "components": [
      {"type": "MeshShape", "fields": {"primitive": "plane", "size": [400, 1, 400], "color": "#40a040"}}]},
    {"name": "Lane", "components": [{"type": "Path", "fields": {"points": [[-100, 0, 0], [100, 0, 0]]}}]},
    {"name": "Dust", "components": [{"type": "RunnerDust", "fields": {"fromSpeed": 3, "size": 0.6}}]},
    {"name": "Hound", "position": [-100, 0, 0], "rotation": [0, 90, 0], "components": [
      {"type": "AnimalModel", "fields": {"species": "species:Hound"}},
      {"type": "PathMover", "fields": {"path": "@/Lane:Path", "startOnAwake": )" +
         std::string(started ? "true" : "false") + R"(, "speed": )" + std::to_string(speed) +
         "}}]}";
}

TEST_F(TrackLifeRenderTest, DustRisesBehindARunningRunnerOnly) {
  struct Case {
    const char* runner;
    bool started;
    float speed;
    bool dusty;
  };
  for (const Case& c :
       {Case{"a galloping runner", true, 8.0f, true}, Case{"a walking runner", true, 1.5f, false},
        Case{"a runner in its place", false, 8.0f, false}}) {
    load("[0, 1.5, -6]", "[5, 0, 0]", hound(c.started, c.speed));
    // Keep the camera beside the runner wherever it goes.
    SceneObject& eye = at("/Camera");
    SceneObject& runner = at("/Hound");
    for (int i = 0; i < 40; ++i) {
      rt.frame(1.0 / 60);
      eye.set_position(runner.position() + glm::vec3(0, 1.5f, -6));
    }
    RunnerDust& dust = *at("/Dust").get_component<RunnerDust>();
    const Picture dusty = draw();
    dust.set_enabled(false);
    const Difference d = difference(dusty, draw());
    if (!c.dusty) {
      EXPECT_EQ(d.pixels, 0) << c.runner << " should kick up no dust";
      continue;
    }
    EXPECT_GT(d.pixels, 100) << c.runner << " should kick up dust";
    const float behind = static_cast<float>(pixel_of(runner.position() - glm::vec3(1, 0, 0)).x);
    const float ahead = static_cast<float>(pixel_of(runner.position() + glm::vec3(1, 0, 0)).x);
    EXPECT_LT(std::abs(d.mean_x - behind), std::abs(d.mean_x - ahead))
        << "the dust should lie behind " << c.runner;
  }
}

}  // namespace
}  // namespace trackpaws
