// Tests of facing rotations against the long way round.
#include "platform/paths/facing.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace trackpaws {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::string text(const glm::vec3& d) {
  return "(" + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " + std::to_string(d.z) + ")" +
         (std::signbit(d.x) ? " -x" : "") + (std::signbit(d.z) ? " -z" : "");
}

// The facing worked out the long way: yaw to the level direction, then pitch, each the
// half-angle quaternion of its turn, normalised once. Runners' poses, and so every race, rest on
// these bits.
glm::quat facing_the_long_way(const glm::vec3& d) {
  const float level = std::sqrt(d.x * d.x + d.z * d.z);
  const float length = std::sqrt(level * level + d.y * d.y);
  glm::quat yaw(1.0f, 0.0f, 0.0f, 0.0f);
  if (level > 1e-6f * length) {
    yaw = d.z >= 0.0f ? glm::quat(level + d.z, 0.0f, d.x, 0.0f)
                      : glm::quat(d.x, 0.0f, level - d.z, 0.0f);
  }
  const glm::quat pitch(length + level, -d.y, 0.0f, 0.0f);
  return glm::normalize(yaw * pitch);
}

// Directions of every kind: level ones all the way round (the track), exact axes with either
// sign of zero, climbs, straight up and down, the very short and the very long, and broken ones.
std::vector<glm::vec3> directions() {
  std::vector<glm::vec3> all;
  for (int i = 0; i < 7200; ++i) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 7200.0f;
    const glm::vec3 level(std::sin(angle), 0.0f, std::cos(angle));
    for (float scale : {1.0f, 0.3f, 7.0f, 1e-15f, 1e15f, 3e-20f, 3e20f, 1e-25f, 1e25f})
      all.push_back(scale * level);
    all.push_back(glm::vec3(level.x, -0.0f, level.z));
    all.push_back(glm::vec3(level.x, 0.2f * std::cos(3.0f * angle), level.z));
  }
  for (float x : {0.0f, -0.0f, 1.0f, -1.0f}) {
    for (float y : {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f}) {
      for (float z : {0.0f, -0.0f, 1.0f, -1.0f})
        all.emplace_back(x, y, z);
    }
  }
  for (float odd : {kNaN, -kNaN, kInfinity, -kInfinity, 3e38f}) {
    all.emplace_back(odd, 0.0f, 1.0f);
    all.emplace_back(1.0f, odd, 0.0f);
    all.emplace_back(0.0f, 0.0f, odd);
  }
  return all;
}

bool has_nan(const glm::quat& q) {
  return std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z);
}

TEST(FacingTest, GivesTheBitsOfTheLongWayForEveryKindOfDirection) {
  for (const glm::vec3& d : directions()) {
    const glm::quat quick = rotation_facing(d);
    const glm::quat long_way = facing_the_long_way(d);
    // Which NaN comes out depends on the order the compiler gave the operands, not on the sum.
    if (has_nan(long_way)) {
      EXPECT_TRUE(std::isnan(quick.w) == std::isnan(long_way.w) &&
                  std::isnan(quick.x) == std::isnan(long_way.x) &&
                  std::isnan(quick.y) == std::isnan(long_way.y) &&
                  std::isnan(quick.z) == std::isnan(long_way.z))
          << text(d);
    } else {
      EXPECT_EQ(std::memcmp(&quick, &long_way, sizeof quick), 0) << text(d);
    }
  }
}

// A mover's facing keeps its last answer: asked in any order, even first of all straight ahead,
// it gives what working the direction out afresh gives.
TEST(FacingTest, KeptAnswersAreThoseOfTheDirectionAskedFor) {
  const std::vector<glm::vec3> all = directions();
  Facing facing;
  for (const glm::vec3& d : {glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f)}) {
    const glm::quat fresh = rotation_facing(d);
    EXPECT_EQ(std::memcmp(&facing(d), &fresh, sizeof fresh), 0) << text(d);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Each direction twice in a row, then one far along the table.
    for (const glm::vec3& d : {all[i], all[i], all[(i * 7919) % all.size()]}) {
      const glm::quat fresh = rotation_facing(d);
      if (has_nan(fresh)) {
        EXPECT_TRUE(has_nan(facing(d))) << text(d);
      } else {
        EXPECT_EQ(std::memcmp(&facing(d), &fresh, sizeof fresh), 0) << text(d);
      }
    }
  }
}

TEST(FacingTest, PointsForwardAlongTheDirectionAndKeepsUpUp) {
  for (const glm::vec3& d : directions()) {
    // Directions are unit-sized or near it: far from that the products of the halves go out of
    // a float's range.
    const float size = glm::length(d);
    if (!(size > 1e-6f && size < 1e6f)) continue;
    SCOPED_TRACE(text(d));
    const glm::quat facing = rotation_facing(d);
    const glm::vec3 forward = facing * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_LT(glm::distance(forward, glm::normalize(d)), 1e-5f);
    const glm::vec3 right = facing * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);  // no roll
    EXPECT_GE((facing * glm::vec3(0.0f, 1.0f, 0.0f)).y, -1e-6f);
    if (d.x == 0.0f && d.z == 0.0f) {
      EXPECT_LT(glm::distance(right, glm::vec3(1.0f, 0.0f, 0.0f)), 1e-6f);
    }
  }
}

}  // namespace
}  // namespace trackpaws
