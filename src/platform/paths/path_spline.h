#pragma once

// The spline through a path's points, measured along its length.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace trackpaws {

// A point on a path and the unit direction the path runs there.
struct PathPoint {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A centripetal Catmull-Rom spline (alpha 0.5) through a list of points, with an arc-length
// table so that movers can go by distance. Built once per change of the points.
class PathSpline {
 public:
  PathSpline() = default;
  // Repeated neighbouring points (and, on a closed path, a last point equal to the first) are
  // dropped, since a zero-length span has no parameter.
  PathSpline(const std::vector<glm::vec3>& points, bool closed);

  // Fewer than 2 distinct points: there is nothing to move along.
  bool empty() const { return spans_.empty(); }
  bool closed() const { return closed_; }
  float length() const { return distances_.empty() ? 0.0f : distances_.back(); }

  // The point `distance` along the path, clamped to its ends. On an empty spline, its only
  // point (or the origin).
  PathPoint at(float distance) const {
    std::size_t hint = 0;
    return at(distance, hint);
  }
  // The same, for a caller that goes along the path a little at a time: `hint` keeps where the
  // last point was found, so the next is found without a search.
  PathPoint at(float distance, std::size_t& hint) const;

 private:
  // One span between two points as a cubic, a + b u + c u^2 + d u^3 for u in [0, 1], and the
  // direction of its chord, which stands in where the curve stops for an instant.
  struct Span {
    glm::vec3 a, b, c, d;
    glm::vec3 chord_direction;

    glm::vec3 position(float u) const { return a + u * (b + u * (c + u * d)); }
    glm::vec3 velocity(float u) const { return b + u * (2.0f * c + 3.0f * u * d); }
  };

  static Span make_span(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                        const glm::vec3& p3);
  void build_spans(const std::vector<glm::vec3>& points);
  void build_distances();
  // The arc-length sample at or before `d`: searched from `hint` on when `d` is at or past it,
  // else from the start.
  std::size_t sample_at(float d, std::size_t hint) const;

  bool closed_ = false;
  glm::vec3 first_point_{0.0f};
  std::vector<Span> spans_;
  // Arc length at each of kSamplesPerSpan evenly spaced parameters per span, and at the end.
  std::vector<float> distances_;
};

}  // namespace trackpaws
