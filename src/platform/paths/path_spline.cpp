#include "platform/paths/path_spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace trackpaws {

namespace {
// Enough that the chord sums stay well within a hundredth of a percent of the true arc length.
constexpr int kSamplesPerSpan = 16;
constexpr float kSamePointDistanceSq = 1e-10f;
// A runner at race pace passes two or three samples a frame on the track's 1 m spans.
constexpr int kSamplesLookedAtInTurn = 4;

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
  const glm::vec3 chord = glm::normalize(p2 - p1);
  return {Lanes{p1.x, p1.y, p1.z, chord.x}, Lanes{m1.x, m1.y, m1.z, chord.y},
          Lanes{c.x, c.y, c.z, chord.z}, Lanes{d.x, d.y, d.z, 0.0f}};
}

glm::vec3 PathSpline::first_three(const Lanes& v) {
  return {v[0], v[1], v[2]};
}

// In line: a mover asks for a point every frame.
inline PathSpline::Lanes PathSpline::position_on(const Span& span, float u) {
  return span.a + u * (span.b + u * (span.c + u * span.d));
}

void PathSpline::build_distances() {
  distances_.reserve(spans_.size() * kSamplesPerSpan + 1);
  distances_.push_back(0.0f);
  float travelled = 0.0f;
  for (const Span& span : spans_) {
    glm::vec3 previous = first_three(span.a);
    for (int k = 1; k <= kSamplesPerSpan; ++k) {
      const glm::vec3 next =
          first_three(position_on(span, static_cast<float>(k) / kSamplesPerSpan));
      travelled += glm::distance(previous, next);
      distances_.push_back(travelled);
      previous = next;
    }
  }
}

// In line, up to the gallop: a mover asks every frame, and finds its sample among the next few.
inline std::size_t PathSpline::sample_at(float d, std::size_t hint) const {
  // The last sample at or before d, found as the first sample after d less one; the end itself
  // belongs to the last interval, so the final sample is never the one found.
  if (hint >= distances_.size() - 1 || !(distances_[hint] <= d)) return sample_searched(d);
  // A mover goes on a few samples a frame: look at the next few one by one, then gallop ahead.
  const auto stop = distances_.end() - 1;
  auto low = distances_.begin() + static_cast<std::ptrdiff_t>(hint) + 1;
  for (int looked = 0; looked < kSamplesLookedAtInTurn && low < stop; ++looked, ++low) {
    if (d < *low) return static_cast<std::size_t>(low - distances_.begin()) - 1;
  }
  return sample_galloped(d, low);
}

std::size_t PathSpline::sample_searched(float d) const {
  const auto found = std::upper_bound(distances_.begin() + 1, distances_.end() - 1, d);
  return static_cast<std::size_t>(found - distances_.begin()) - 1;
}

std::size_t PathSpline::sample_galloped(float d, std::vector<float>::const_iterator low) const {
  // Gallop ahead from `low` and search the stretch the gallop overshot.
  const auto stop = distances_.end() - 1;
  auto probe = low;
  for (std::ptrdiff_t step = 1; probe < stop && *probe <= d; step *= 2) {
    low = probe + 1;
    probe = stop - probe > step ? probe + step : stop;
  }
  return static_cast<std::size_t>(std::upper_bound(low, probe, d) - distances_.begin()) - 1;
}

PathPoint PathSpline::at(float distance, std::size_t& hint) const {
  if (spans_.empty()) return {first_point_, {0.0f, 0.0f, 1.0f}};
  const float d = std::clamp(distance, 0.0f, length());
  const std::size_t sample = hint = sample_at(d, hint);
  const float interval = distances_[sample + 1] - distances_[sample];
  const float within = interval > 0.0f ? (d - distances_[sample]) / interval : 0.0f;
  const Span& span = spans_[sample / kSamplesPerSpan];
  const float u = (static_cast<float>(sample % kSamplesPerSpan) + within) / kSamplesPerSpan;

  const Lanes velocity = span.b + u * (2.0f * span.c + 3.0f * u * span.d);
  const Lanes squares = velocity * velocity;
  const float speed_sq = squares[0] + squares[1] + squares[2];
  if (!(speed_sq > 1e-12f)) return {first_three(position_on(span, u)), span.chord_direction()};
  return {first_three(position_on(span, u)), first_three(velocity / std::sqrt(speed_sq))};
}

}  // namespace trackpaws
