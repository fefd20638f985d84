// The game's own sines and cosines: as near the exact values as float allows, over whole turns
// and at the angles where the formulas change branch.

#include "platform/base/same_math.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace trackpaws {
namespace {

// The exact value, as near as double gives it, rounded to float.
float rounded(double exact) {
  return static_cast<float>(exact);
}

TEST(SameMath, SineAndCosineAreTheRoundedExactValuesOverManyTurns) {
  for (int i = -40000; i <= 40000; ++i) {
    const float x = static_cast<float>(i) * 0.00731f;  // about +-46 turns
    SCOPED_TRACE(x);
    ASSERT_EQ(same_math::sin(x), rounded(std::sin(static_cast<double>(x))));
    ASSERT_EQ(same_math::cos(x), rounded(std::cos(static_cast<double>(x))));
  }
}

TEST(SameMath, InversesAreTheRoundedExactValuesUpToTheEnds) {
  for (int i = -20000; i <= 20000; ++i) {
    const float x = static_cast<float>(i) / 20000.0f;
    SCOPED_TRACE(x);
    ASSERT_EQ(same_math::asin(x), rounded(std::asin(static_cast<double>(x))));
    ASSERT_EQ(same_math::acos(x), rounded(std::acos(static_cast<double>(x))));
    ASSERT_EQ(same_math::atan2(x * 90.0f, 0.7f),
              rounded(std::atan2(static_cast<double>(x * 90.0f), static_cast<double>(0.7f))));
  }
}

TEST(SameMath, ArcTangentKeepsEveryQuadrantAndTheAxes) {
  constexpr float pi = std::numbers::pi_v<float>;
  const struct {
    float y, x, angle;
  } cases[] = {
      {1, 1, pi / 4}, {1, -1, 3 * pi / 4}, {-1, -1, -3 * pi / 4}, {-1, 1, -pi / 4},
      {0, -1, pi},    {-0.0f, -1, -pi},    {1, 0, pi / 2},        {-1, 0, -pi / 2},
      {0, 1, 0},      {0, 0, 0},           {0, -0.0f, pi},        {3, 1e-30f, pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "atan2(" << c.y << ", " << c.x << ")");
    EXPECT_EQ(same_math::atan2(c.y, c.x), c.angle);
  }
}

}  // namespace
}  // namespace trackpaws
