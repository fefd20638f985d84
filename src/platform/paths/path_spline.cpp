#include "platform/paths/path_spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace trackpaws {

namespace {
// Enough that the chord sums stay well within a hundredth of a percent of the true arc length.
constexpr int kSamplesPerSpan = 16;
constexpr float kSamePointDistanceSq = 1e-10f;

bool same_point(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 gap = a - b;
  return glm::dot(gap, gap) <= kSamePointDistanceSq;
}

std::vector<glm::vec3> distinct_points(const std::vector<glm::vec3>& points, bool closed) {
  std::vector<glm::vec3> kept;
  for (const glm::vec3& p : points) {
    if (kept.empty() || !same_point(kept.back(), p)) kept.push_back(p);
  }
  while (closed && kept.size() > 1 && same_point(kept.front(), kept.back()))
    kept.pop_back();
  return kept;
}

// Centripetal parameterisation: knots are spaced by the square root of the chord length.
float knot_interval(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt(glm::distance(a, b));
}
}  // namespace

PathSpline::PathSpline(const std::vector<glm::vec3>& points, bool closed) : closed_(closed) {
  const std::vector<glm::vec3> kept = distinct_points(points, closed);
  if (!kept.empty()) first_point_ = kept.front();
  if (kept.size() < 2) return;
  build_spans(kept);
  build_distances();
}

void PathSpline::build_spans(const std::vector<glm::vec3>& points) {
  const int n = static_cast<int>(points.size());
  // Open ends get a mirrored neighbour, so the curve leaves along its first chord.
  auto point = [&](int i) {
    if (closed_) return points[static_cast<std::size_t>((i + n) % n)];
    if (i < 0) return 2.0f * points[0] - points[1];
    if (i >= n)
      return 2.0f * points[static_cast<std::size_t>(n - 1)] -
             points[static_cast<std::size_t>(n - 2)];
    return points[static_cast<std::size_t>(i)];
  };
  const int span_count = closed_ ? n : n - 1;
  spans_.reserve(static_cast<std::size_t>(span_count));
  for (int i = 0; i < span_count; ++i)
    spans_.push_back(make_span(point(i - 1), point(i), point(i + 1), point(i + 2)));
}

PathSpline::Span PathSpline::make_span(const glm::vec3& p0, const glm::vec3& p1,
                                       const glm::vec3& p2, const glm::vec3& p3) {
  // Neighbours are distinct, so every knot interval is above zero.
  const float t01 = knot_interval(p0, p1);
  const float t12 = knot_interval(p1, p2);
  const float t23 = knot_interval(p2, p3);
  // Tangents of the non-uniform Catmull-Rom span, scaled to u in [0, 1] (Hermite form).
  const glm::vec3 m1 = t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12);
  const glm::vec3 m2 = t12 * ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23);
  const glm::vec3 c = 3.0f * (p2 - p1) - 2.0f * m1 - m2;
  const glm::vec3 d = 2.0f * (p1 - p2) + m1 + m2;
  return {p1, m1, c, d, glm::normalize(p2 - p1)};
}

void PathSpline::build_distances() {
  distances_.reserve(spans_.size() * kSamplesPerSpan + 1);
  distances_.push_back(0.0f);
  float travelled = 0.0f;
  for (const Span& span : spans_) {
    glm::vec3 previous = span.a;
    for (int k = 1; k <= kSamplesPerSpan; ++k) {
      const glm::vec3 next = span.position(static_cast<float>(k) / kSamplesPerSpan);
      travelled += glm::distance(previous, next);
      distances_.push_back(travelled);
      previous = next;
    }
  }
}

// The last sample at or before d, found as the first sample after d less one; the end itself
// belongs to the last interval, so the final sample is never the one found.
std::size_t PathSpline::sample_at(float d, std::size_t hint) const {
  const bool ahead = hint < distances_.size() - 1 && distances_[hint] <= d;
  const auto from = distances_.begin() + static_cast<std::ptrdiff_t>(ahead ? hint + 1 : 1);
  return static_cast<std::size_t>(std::upper_bound(from, distances_.end() - 1, d) -
                                  distances_.begin()) -
         1;
}

PathPoint PathSpline::at(float distance, std::size_t& hint) const {
  if (spans_.empty()) return {first_point_, {0.0f, 0.0f, 1.0f}};
  const float d = std::clamp(distance, 0.0f, length());
  const std::size_t sample = hint = sample_at(d, hint);
  const float interval = distances_[sample + 1] - distances_[sample];
  const float within = interval > 0.0f ? (d - distances_[sample]) / interval : 0.0f;
  const Span& span = spans_[sample / kSamplesPerSpan];
  const float u = (static_cast<float>(sample % kSamplesPerSpan) + within) / kSamplesPerSpan;
  const glm::vec3 velocity = span.velocity(u);
  const float speed_sq = glm::dot(velocity, velocity);
  if (!(speed_sq > 1e-12f)) return {span.position(u), span.chord_direction};
  return {span.position(u), velocity / std::sqrt(speed_sq)};
}

}  // namespace trackpaws
