#include "platform/physics/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace trackpaws {

namespace {

float squared_length(glm::vec3 v) {
  return glm::dot(v, v);
}

// Squared distance from a point to the box of half size `h` centred on the origin.
float point_box_distance_sq(glm::vec3 p, glm::vec3 h) {
  const glm::vec3 outside = glm::max(glm::abs(p) - h, glm::vec3(0.0f));
  return squared_length(outside);
}

// The least squared distance to the box over t in [lo, hi] of p0 + t*d, on a piece where every
// coordinate stays on one side of the box (or inside its slab): there it is one quadratic in t.
float piece_minimum(glm::vec3 p0, glm::vec3 d, glm::vec3 h, float lo, float hi) {
  const glm::vec3 mid = p0 + 0.5f * (lo + hi) * d;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(mid[i]) <= h[i]) continue;
    const float offset = p0[i] - std::copysign(h[i], mid[i]);
    a += d[i] * d[i];
    b += 2.0f * offset * d[i];
    c += offset * offset;
  }
  const float t = a > 0.0f ? std::clamp(-b / (2.0f * a), lo, hi) : lo;
  return (a * t + b) * t + c;
}

// Squared distance from the segment p0 + t*d, t in [0, 1], to the box of half size `h` centred
// on the origin. It is convex and piecewise quadratic, cut where the segment crosses a face plane.
float segment_box_distance_sq(glm::vec3 p0, glm::vec3 d, glm::vec3 h) {
  std::array<float, 8> cuts{0.0f, 1.0f};
  std::size_t count = 2;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (const float face : {-h[i], h[i]}) {
      const float t = (face - p0[i]) / d[i];
      if (t > 0.0f && t < 1.0f) cuts[count++] = t;
    }
  }
  // At most eight cuts: an insertion sort, which g++ 12 also checks without a false bounds alarm.
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t j = i; j > 0 && cuts[j - 1] > cuts[j]; --j)
      std::swap(cuts[j - 1], cuts[j]);
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; k + 1 < count; ++k)
    best = std::min(best, piece_minimum(p0, d, h, cuts[k], cuts[k + 1]));
  return best;
}

// `relative` is how far a moved against b; a ends at its pose.
Contact sphere_sphere(const ShapePose& a, glm::vec3 relative, const ShapePose& b) {
  const glm::vec3 end = a.centre - b.centre;
  const glm::vec3 start = end - relative;
  const float reach = a.radius + b.radius;
  const float length_sq = squared_length(relative);
  const float t =
      length_sq > 0.0f ? std::clamp(-glm::dot(start, relative) / length_sq, 0.0f, 1.0f) : 1.0f;
  return {squared_length(start + t * relative) <= reach * reach,
          squared_length(end) <= reach * reach};
}

Contact sphere_box(const ShapePose& sphere, glm::vec3 relative, const ShapePose& box) {
  const glm::mat3 to_local = glm::transpose(box.axes);
  const glm::vec3 end = to_local * (sphere.centre - box.centre);
  const glm::vec3 path = to_local * relative;
  const float reach_sq = sphere.radius * sphere.radius;
  return {segment_box_distance_sq(end - path, path, box.half_extents) <= reach_sq,
          point_box_distance_sq(end, box.half_extents) <= reach_sq};
}

float box_reach(const ShapePose& box, glm::vec3 axis) {
  return box.half_extents.x * std::abs(glm::dot(box.axes[0], axis)) +
         box.half_extents.y * std::abs(glm::dot(box.axes[1], axis)) +
         box.half_extents.z * std::abs(glm::dot(box.axes[2], axis));
}

// Separating axes for two boxes moving apart in a straight line: on each axis the projections
// overlap for one span of the motion, and the boxes touch while all those spans meet.
class SweptSeparation {
 public:
  SweptSeparation(const ShapePose& a, glm::vec3 relative, const ShapePose& b)
      : a_(a), b_(b), end_(a.centre - b.centre), relative_(relative) {}

  // Narrows the span of the motion in which the boxes may touch; false once none is left.
  bool narrow(glm::vec3 axis) {
    const float reach = box_reach(a_, axis) + box_reach(b_, axis);
    const float at_end = glm::dot(end_, axis);
    const float speed = glm::dot(relative_, axis);
    const float at_start = at_end - speed;
    resting_ = resting_ && std::abs(at_end) <= reach;
    if (speed == 0.0f) return std::abs(at_start) <= reach;
    const float t1 = (-reach - at_start) / speed;
    const float t2 = (reach - at_start) / speed;
    from_ = std::max(from_, std::min(t1, t2));
    to_ = std::min(to_, std::max(t1, t2));
    return from_ <= to_;
  }
  bool resting() const { return resting_; }

 private:
  const ShapePose& a_;
  const ShapePose& b_;
  glm::vec3 end_;
  glm::vec3 relative_;
  float from_ = 0.0f;
  float to_ = 1.0f;
  bool resting_ = true;
};

Contact box_box(const ShapePose& a, glm::vec3 relative, const ShapePose& b) {
  SweptSeparation separation(a, relative, b);
  for (int i = 0; i < 3; ++i) {
    if (!separation.narrow(a.axes[i]) || !separation.narrow(b.axes[i])) return {};
  }
  // Edge pairs; parallel edges give no axis the face normals have not tried already.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const glm::vec3 axis = glm::cross(a.axes[i], b.axes[j]);
      if (squared_length(axis) < 1e-6f) continue;
      if (!separation.narrow(axis)) return {};
    }
  }
  return {true, separation.resting()};
}

}  // namespace

bool is_finite(const ShapePose& shape) {
  const auto finite = [](const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  const bool placed = finite(shape.centre) && std::isfinite(shape.radius);
  if (shape.kind == ShapeKind::Sphere) return placed;
  return placed && finite(shape.axes[0]) && finite(shape.axes[1]) && finite(shape.axes[2]) &&
         finite(shape.half_extents);
}

Contact sweep(const ShapePose& a, glm::vec3 a_motion, const ShapePose& b, glm::vec3 b_motion) {
  const glm::vec3 relative = a_motion - b_motion;
  if (a.kind == ShapeKind::Sphere) {
    return b.kind == ShapeKind::Sphere ? sphere_sphere(a, relative, b) : sphere_box(a, relative, b);
  }
  return b.kind == ShapeKind::Sphere ? sphere_box(b, -relative, a) : box_box(a, relative, b);
}

}  // namespace trackpaws
