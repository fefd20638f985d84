#include "platform/paths/path_spline.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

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
