// Tests of the path spline: points, lengths and hinted look-ups.
#include "platform/paths/path_spline.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/same_bits.h"
#include "platform/paths/track_fixture.h"

namespace trackpaws {
namespace {

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(PathSplineTest, FollowsACircleOfUnevenPointsByArcLength) {
  constexpr float kRadius = 10.0f;
  const PathSpline spline(circle(24, kRadius, 0.4), true);
  const float circumference = 2.0f * std::numbers::pi_v<float> * kRadius;

  EXPECT_NEAR(spline.length(), circumference, 0.01f * circumference);
  for (float d = 0.0f; d <= spline.length(); d += 0.25f) {
    const PathPoint at = spline.at(d);
    SCOPED_TRACE("at distance " + std::to_string(d));
    EXPECT_NEAR(glm::length(at.position), kRadius, 0.01f * kRadius);
    // Uneven points tilt the tangent a few degrees off the true circle's, never more.
    EXPECT_NEAR(glm::dot(at.direction, glm::normalize(at.position)), 0.0f, 0.1f);
  }
  // Equal steps of distance are equal steps of arc: the table maps distance, not parameter.
  const float step = spline.length() / 100;
  for (int i = 0; i < 100; ++i) {
    const float chord =
        glm::distance(spline.at(i * step).position, spline.at((i + 1) * step).position);
    EXPECT_NEAR(chord, step, 0.01f * step) << "step " << i;
  }
}

TEST(PathSplineTest, EndsOfAnOpenPathAreItsFirstAndLastPoints) {
  const PathSpline spline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false);
  const PathPoint start = spline.at(-1.0f);
  const PathPoint end = spline.at(spline.length() + 1.0f);

  EXPECT_NEAR(glm::distance(start.position, glm::vec3(0, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(end.position, glm::vec3(10, 0, 10)), 0.0f, 1e-4f);
  EXPECT_GT(start.direction.x, 0.9f);
  EXPECT_GT(end.direction.z, 0.9f);
}

// A caller going along a little at a time keeps a hint; whatever the steps, it must land where a
// look-up with no usable hint (one left from a longer spline, past this one's table) lands, to
// the bit, and so must a look-up with none.
TEST(PathSplineTest, HintedStepsLandWhereAFreshLookUpDoes) {
  struct Walk {
    std::string name;
    float start;
    float step;
  };
  // The track's straights are 1 m spans: 16 samples a metre.
  std::vector<glm::vec3> points;
  for (int x = 0; x <= 40; ++x)
    points.emplace_back(static_cast<float>(x), 0.0f, 0.0f);
  points.emplace_back(44.0f, 0.0f, 6.0f);
  const PathSpline spline(points, false);
  auto afresh = [&](float d) {
    std::size_t stale = 100000;
    return spline.at(d, stale);
  };
  const std::vector<Walk> walks = {
      {"within one sample", 0.0f, 0.01f},     {"a few samples a step", 0.0f, 0.21f},
      {"tens of samples a step", 0.0f, 3.7f}, {"backwards", 46.0f, -0.33f},
      {"from before the start", -5.0f, 1.3f}, {"on past the end", 40.0f, 0.9f},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    std::size_t hint = 0;
    for (int i = 0; i < 60; ++i) {
      const float d = walk.start + walk.step * static_cast<float>(i);
      const PathPoint expected = afresh(d);
      ASSERT_TRUE(same_bits(spline.at(d, hint), expected)) << "at distance " << d;
      ASSERT_TRUE(same_bits(spline.at(d), expected)) << "at distance " << d;
    }
  }
  EXPECT_TRUE(same_bits(afresh(spline.length()), spline.at(spline.length())));
}

struct DegenerateCase {
  std::string name;
  std::vector<glm::vec3> points;
  bool closed;
  bool empty;
  float length;
};

TEST(PathSplineTest, CoincidentAndTooFewPointsGiveFiniteResults) {
  const glm::vec3 p(1, 2, 3);
  const std::vector<DegenerateCase> cases = {
      {"no points", {}, false, true, 0.0f},
      {"one point", {p}, false, true, 0.0f},
      {"the same point three times, closed", {p, p, p}, true, true, 0.0f},
      {"repeated neighbours", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, false, false, 10.0f},
      {"closed with the first point repeated at the end",
       {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
       true,
       false,
       20.0f},
      {"two points, closed", {{0, 0, 0}, {10, 0, 0}}, true, false, 20.0f},
  };
  for (const DegenerateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PathSpline spline(c.points, c.closed);
    EXPECT_EQ(spline.empty(), c.empty);
    EXPECT_NEAR(spline.length(), c.length, 1e-3f);
    for (float d = 0.0f; d <= c.length; d += 0.5f) {
      const PathPoint at = spline.at(d);
      ASSERT_TRUE(finite(at.position) && finite(at.direction)) << "at distance " << d;
      EXPECT_NEAR(glm::length(at.direction), 1.0f, 1e-4f);
    }
  }
  EXPECT_EQ(PathSpline({p}, false).at(3.0f).position, p);
}

}  // namespace
}  // namespace trackpaws
