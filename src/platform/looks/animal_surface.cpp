#include "platform/looks/animal_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace trackpaws {

namespace {
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0);

// Where each bone turns, in the rest pose, and the bone it hangs from (-1: none).
struct Skeleton {
  std::array<glm::vec3, kBoneCount> pivots{};
  std::array<int, kBoneCount> parents{};
  glm::vec3 body_centre{0.0f};
  glm::vec3 neck_end{0.0f};            // where the head sits
  std::array<glm::vec3, 4> feet{};     // where each leg meets the ground
  std::array<glm::vec3, 2> tail_ends;  // the ends of the tail's two pieces
};

int leg_bone(int leg, int joint) {
  return kFirstLegBone + 3 * leg + joint;
}

bool is_front(int leg) {
  return leg < 2;
}

// The tail's direction at a lift of `lift` radians: 0 points straight back, more raises it.
glm::vec3 tail_direction(float lift) {
  return {0.0f, std::sin(lift), -std::cos(lift)};
}

Skeleton skeleton_of(const AnimalSpecies& s) {
  Skeleton k;
  const glm::vec3 centre(0.0f, s.legLength + s.body.y * 0.3f, 0.0f);
  k.body_centre = centre;
  k.parents.fill(kSpineBack);
  k.parents[kSpineBack] = -1;
  k.pivots[kSpineBack] = centre;
  k.pivots[kSpineFront] = centre;
  const glm::vec3 shoulder = centre + glm::vec3(0, s.body.y * 0.25f, s.body.z / 2 - s.head * 0.2f);
  k.pivots[kNeck] = shoulder;
  k.parents[kNeck] = kSpineFront;
  // A long neck leans 40 degrees forward from upright; without one the head sits on the chest.
  k.neck_end = s.neckLength > 0.0f
                   ? shoulder + s.neckLength * glm::vec3(0, std::cos(0.7f), std::sin(0.7f))
                   : shoulder + glm::vec3(0, s.head * 0.3f, s.head * 0.2f);
  k.pivots[kHead] = k.neck_end;
  k.parents[kHead] = kNeck;
  const float reach = s.legLength + s.body.y * 0.15f;
  for (int leg = 0; leg < 4; ++leg) {
    const float side = leg % 2 == 0 ? -1.0f : 1.0f;
    const float end = is_front(leg) ? 1.0f : -1.0f;
    const glm::vec3 hip(side * (s.body.x / 2 - s.legThickness / 2), centre.y - s.body.y * 0.15f,
                        end * (s.body.z / 2 - s.legThickness));
    // Forelegs stand nearly straight; a hind leg's knee reaches forward and its hock back.
    const glm::vec3 knee =
        hip + reach * (is_front(leg) ? glm::vec3(0, -0.45f, -0.03f) : glm::vec3(0, -0.42f, 0.12f));
    const glm::vec3 ankle =
        knee + reach * (is_front(leg) ? glm::vec3(0, -0.45f, 0.03f) : glm::vec3(0, -0.42f, -0.2f));
    k.pivots[leg_bone(leg, 0)] = hip;
    k.pivots[leg_bone(leg, 1)] = knee;
    k.pivots[leg_bone(leg, 2)] = ankle;
    k.parents[leg_bone(leg, 0)] = is_front(leg) ? kSpineFront : kSpineBack;
    k.parents[leg_bone(leg, 1)] = leg_bone(leg, 0);
    k.parents[leg_bone(leg, 2)] = leg_bone(leg, 1);
    k.feet[static_cast<std::size_t>(leg)] = {hip.x, 0.0f, hip.z + (is_front(leg) ? 0.0f : 0.08f)};
  }
  const glm::vec3 root = centre + glm::vec3(0, s.body.y * 0.2f, -s.body.z / 2);
  k.pivots[kTailBase] = root;
  // The second piece curls on from the first, so a husky's tail curls over its back.
  k.tail_ends[0] = root + 0.5f * s.tailLength * tail_direction(s.tailRest * 0.6f);
  k.tail_ends[1] = k.tail_ends[0] + 0.5f * s.tailLength * tail_direction(s.tailRest * 1.0f);
  k.pivots[kTailTip] = k.tail_ends[0];
  k.parents[kTailTip] = kTailBase;
  for (int ear : {kLeftEar, kRightEar}) {
    const float side = ear == kLeftEar ? -1.0f : 1.0f;
    k.pivots[static_cast<std::size_t>(ear)] =
        k.neck_end + glm::vec3(side * s.head * 0.3f, s.head * 0.38f, -s.head * 0.1f);
    k.parents[static_cast<std::size_t>(ear)] = kHead;
  }
  k.pivots[kJaw] = k.neck_end + glm::vec3(0, -s.head * 0.25f, s.head * 0.05f);
  k.parents[kJaw] = kHead;
  return k;
}

// One piece of the field: an ellipsoid, or a capsule whose radius runs from `radius` at `a` to
// `end_radius` at `b`; tied to a bone, and painted.
struct Blob {
  bool ellipsoid;
  glm::vec3 a, b;  // an ellipsoid's centre and radii
  float radius = 0.0f, end_radius = 0.0f;
  int bone;
  glm::vec2 paint{0.0f};

  float distance(const glm::vec3& p) const {
    if (ellipsoid) {
      const glm::vec3 q = (p - a) / b;
      const float k = glm::length(q);
      return (k - 1.0f) * std::min({b.x, b.y, b.z});
    }
    const glm::vec3 along = b - a;
    const float t = std::clamp(glm::dot(p - a, along) / glm::dot(along, along), 0.0f, 1.0f);
    return glm::distance(p, a + t * along) - (radius + t * (end_radius - radius));
  }
  // The direction in which distance() grows fastest at `p`.
  glm::vec3 gradient(const glm::vec3& p) const {
    if (ellipsoid) {
      const glm::vec3 q = (p - a) / b;
      return std::min({b.x, b.y, b.z}) * q / (b * std::max(glm::length(q), 1e-6f));
    }
    const glm::vec3 along = b - a;
    const float reach = glm::dot(p - a, along) / glm::dot(along, along);
    const float t = std::clamp(reach, 0.0f, 1.0f);
    const glm::vec3 off = p - (a + t * along);
    const float length = glm::length(off);
    const glm::vec3 out = length > 0.0f ? off / length : kY;
    // Along a tapered piece the radius changes with t as well.
    const bool inside = reach > 0.0f && reach < 1.0f;
    return inside ? out - (end_radius - radius) * along / glm::dot(along, along) : out;
  }
  // The box round the piece, grown until the field outside it is at least `margin`.
  std::pair<glm::vec3, glm::vec3> box(float margin) const {
    if (ellipsoid) {
      // The ellipsoid's field is scaled by its shortest radius, so it grows slower than the
      // distance by the ratio of its radii.
      const glm::vec3 grown = b + margin * std::max({b.x, b.y, b.z}) / std::min({b.x, b.y, b.z});
      return {a - grown, a + grown};
    }
    const float reach = std::max(radius, end_radius) + margin;
    return {glm::min(a, b) - reach, glm::max(a, b) + reach};
  }
};

Blob ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int bone,
               const glm::vec2& paint = {}) {
  return {true, centre, radii, 0.0f, 0.0f, bone, paint};
}

Blob limb(const glm::vec3& from, const glm::vec3& to, float from_radius, float to_radius, int bone,
          const glm::vec2& paint = {}) {
  return {false, from, to, from_radius, to_radius, bone, paint};
}

// Paint: the accent by part, and a Siamese's points.
const glm::vec2 kAccent(1, 0), kPoint(0, 1);

void add_body(std::vector<Blob>& blobs, const AnimalSpecies& s, const Skeleton& k) {
  const glm::vec3 c = k.body_centre, d = s.body;
  // A deep chest at the front and haunches at the back, a waist between them as thin as the
  // chest is deep.
  blobs.push_back(ellipsoid(c + glm::vec3(0, -d.y * 0.08f * (s.chest - 1.0f), d.z * 0.2f),
                            {d.x * 0.52f, d.y * 0.5f * s.chest, d.z * 0.32f}, kSpineFront));
  blobs.push_back(ellipsoid(c + glm::vec3(0, d.y * 0.04f, -d.z * 0.25f),
                            {d.x * 0.5f, d.y * 0.47f, d.z * 0.28f}, kSpineBack));
  const float waist = 0.42f * std::min(d.x, d.y) / std::sqrt(s.chest);
  blobs.push_back(limb(c + glm::vec3(0, d.y * 0.05f, -d.z * 0.2f),
                       c + glm::vec3(0, d.y * 0.05f, d.z * 0.15f), waist, waist, kSpineBack));
  if (s.pattern == CoatPattern::Mane) {
    blobs.push_back(ellipsoid(k.neck_end + glm::vec3(0, -s.head * 0.1f, -s.head * 0.3f),
                              glm::vec3(s.head * 0.85f, s.head * 0.85f, s.head * 0.55f), kNeck,
                              kAccent));
  }
}

// The eyes sit on the head's surface, a little apart and turned outwards, half out of it.
constexpr float kEyeSize = 0.09f;  // of the head's size
glm::vec3 eye_centre(const glm::vec3& head, float size, float side) {
  return head + size * glm::vec3(side * 0.26f, 0.12f, 0.42f);
}

void add_head(std::vector<Blob>& blobs, const AnimalSpecies& s, const Skeleton& k) {
  const glm::vec3 h = k.neck_end;
  const float r = s.head;
  const float neck = r * 0.4f;
  blobs.push_back(limb(k.pivots[kNeck], h, neck * 1.2f, neck, kNeck,
                       s.pattern == CoatPattern::NeckMane ? kAccent : glm::vec2(0.0f)));
  blobs.push_back(ellipsoid(h, {r * 0.45f, r * 0.5f, r * 0.52f}, kHead));
  // Cheeks fill out the face below the eyes; the muzzle runs forward from them.
  blobs.push_back(ellipsoid(h + glm::vec3(0, -r * 0.15f, r * 0.18f),
                            {r * 0.4f, r * 0.3f, r * 0.35f}, kHead, kPoint));
  blobs.push_back(limb(h + glm::vec3(0, -r * 0.06f, r * 0.25f),
                       h + glm::vec3(0, -r * 0.08f, r * 0.3f + s.muzzle), r * 0.18f, r * 0.14f,
                       kHead, kPoint));
  // The lower jaw, under the muzzle, opens from below the cheeks.
  blobs.push_back(limb(k.pivots[kJaw] + glm::vec3(0, -r * 0.03f, r * 0.1f),
                       h + glm::vec3(0, -r * 0.3f, r * 0.25f + s.muzzle), r * 0.15f, r * 0.11f,
                       kJaw, kPoint));
  for (int ear : {kLeftEar, kRightEar}) {
    const float side = ear == kLeftEar ? -1.0f : 1.0f;
    const glm::vec3 at = k.pivots[static_cast<std::size_t>(ear)];
    const float e = s.earSize;
    switch (s.ears) {
      case EarShape::Floppy:
        blobs.push_back(ellipsoid(at + glm::vec3(side * e * 0.35f, -e * 0.5f, 0),
                                  {e * 0.16f, e * 0.7f, e * 0.4f}, ear, kAccent));
        break;
      case EarShape::Pointed:
        blobs.push_back(limb(at, at + glm::vec3(side * e * 0.3f, e * 0.9f, -e * 0.05f), e * 0.35f,
                             e * 0.04f, ear, kPoint));
        break;
      case EarShape::Round:
        blobs.push_back(
            ellipsoid(at + glm::vec3(0, e * 0.3f, 0), {e * 0.5f, e * 0.5f, e * 0.2f}, ear, kPoint));
        break;
      case EarShape::Long:
        blobs.push_back(limb(at, at + glm::vec3(side * e * 0.1f, e, -e * 0.25f), e * 0.16f,
                             e * 0.12f, ear, kPoint));
        break;
    }
  }
  const float eye = r * kEyeSize;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at = eye_centre(h, r, side);
    blobs.push_back(ellipsoid(at + glm::vec3(0, eye * 1.2f, 0), {eye * 1.6f, eye * 0.6f, eye},
                              kHead));  // the brow over each eye
  }
}

void add_face(AnimalSurface& surface, const AnimalSpecies& s, const Skeleton& k) {
  const glm::vec3 h = k.neck_end;
  const float r = s.head;
  const float eye = r * kEyeSize;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at = eye_centre(h, r, side);
    surface.face.push_back({FaceFeature::Eye, at, eye});
    // The highlight sits up and forward of the eye's centre, where the sky shines in.
    surface.face.push_back({FaceFeature::Shine,
                            at + glm::vec3(side * eye * 0.2f, eye * 0.45f, eye * 0.75f),
                            eye * 0.35f});
  }
  surface.face.push_back(
      {FaceFeature::Nose, h + glm::vec3(0, -r * 0.1f, r * 0.47f + s.muzzle), r * 0.1f});
}

void add_legs(std::vector<Blob>& blobs, const AnimalSpecies& s, const Skeleton& k) {
  const float t = s.legThickness;
  for (int leg = 0; leg < 4; ++leg) {
    const glm::vec3 hip = k.pivots[static_cast<std::size_t>(leg_bone(leg, 0))];
    const glm::vec3 knee = k.pivots[static_cast<std::size_t>(leg_bone(leg, 1))];
    const glm::vec3 ankle = k.pivots[static_cast<std::size_t>(leg_bone(leg, 2))];
    const glm::vec3 foot = k.feet[static_cast<std::size_t>(leg)];
    const float thigh = is_front(leg) ? 0.6f : 0.75f;
    blobs.push_back(
        limb(hip + glm::vec3(0, t * 0.3f, 0), knee, t * thigh, t * 0.42f, leg_bone(leg, 0)));
    blobs.push_back(limb(knee, ankle, t * 0.4f, t * 0.32f, leg_bone(leg, 1), kPoint * 0.5f));
    // The paw's sole flat on the ground, a little longer than wide.
    blobs.push_back(limb(ankle, foot + glm::vec3(0, t * 0.45f, t * 0.1f), t * 0.33f, t * 0.38f,
                         leg_bone(leg, 2), kPoint));
    blobs.push_back(ellipsoid(foot + glm::vec3(0, t * 0.42f, t * 0.25f),
                              {t * 0.5f, t * 0.3f, t * 0.65f}, leg_bone(leg, 2), kPoint));
  }
}

void add_tail(std::vector<Blob>& blobs, const AnimalSpecies& s, const Skeleton& k) {
  const float t = s.tailThickness;
  const glm::vec2 tip_paint = (s.tailTip ? kAccent : glm::vec2(0.0f)) + kPoint;
  if (s.tailLength <= t) {  // a scut
    blobs.push_back(ellipsoid(k.pivots[kTailBase], glm::vec3(t * 0.75f), kTailBase, tip_paint));
    return;
  }
  blobs.push_back(
      limb(k.pivots[kTailBase], k.tail_ends[0], t * 0.55f, t * 0.5f, kTailBase, kPoint));
  const glm::vec3 before_tip = glm::mix(k.tail_ends[0], k.tail_ends[1], 0.7f);
  blobs.push_back(limb(k.tail_ends[0], before_tip, t * 0.5f, t * 0.45f, kTailTip, kPoint));
  blobs.push_back(limb(before_tip, k.tail_ends[1], t * 0.45f, t * 0.3f, kTailTip, tip_paint));
}

// A smooth union: where two pieces come within `k` of each other they flow into one.
float smooth_min(float a, float b, float k) {
  const float h = std::max(k - std::abs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

class SkinField {
 public:
  SkinField(std::vector<Blob> blobs, float smoothing)
      : blobs_(std::move(blobs)), smoothing_(smoothing) {
    for (const Blob& blob : blobs_)
      boxes_.push_back(blob.box(smoothing_));
  }

  // The field where only the pieces `near` matter: the others lie a blend's width or more off.
  float among(const glm::vec3& p, const std::vector<const Blob*>& near) const {
    float d = std::numeric_limits<float>::max();
    for (const Blob* blob : near)
      d = smooth_min(d, blob->distance(p), smoothing_);
    return d;
  }
  // The pieces whose field reaches below a blend's width inside the box from `low` to `high`.
  void near(const glm::vec3& low, const glm::vec3& high, std::vector<const Blob*>& found) const {
    found.clear();
    for (std::size_t i = 0; i < blobs_.size(); ++i) {
      const auto& [from, to] = boxes_[i];
      if (glm::all(glm::lessThanEqual(from, high)) && glm::all(glm::lessThanEqual(low, to)))
        found.push_back(&blobs_[i]);
    }
  }
  // The field at `p` and its gradient, worked out with the field itself: each piece's own
  // gradient, weighted as the smooth union weighs the piece.
  struct Sample {
    float value;
    glm::vec3 gradient;
  };
  Sample sample(const glm::vec3& p, const std::vector<const Blob*>& near) const {
    Sample at{std::numeric_limits<float>::max(), glm::vec3(0.0f)};
    for (const Blob* blob : near) {
      const float v = blob->distance(p);
      const float h = std::max(smoothing_ - std::abs(at.value - v), 0.0f) / smoothing_;
      const float share = v < at.value ? 1.0f - 0.5f * h : 0.5f * h;  // the new piece's weight
      at.gradient = glm::mix(at.gradient, blob->gradient(p), share);
      at.value = smooth_min(at.value, v, smoothing_);
    }
    return at;
  }

 private:
  std::vector<Blob> blobs_;
  std::vector<std::pair<glm::vec3, glm::vec3>> boxes_;  // each piece's box(smoothing_)
  float smoothing_;
};

// Bones that meet at a joint blend their vertices there.
bool joined(const Skeleton& k, int a, int b) {
  return k.parents[static_cast<std::size_t>(a)] == b || k.parents[static_cast<std::size_t>(b)] == a;
}

// Ties a vertex to the bone of the piece nearest it, shared with the next piece's bone across a
// joint, so the skin bends there instead of tearing.
void tie_to_bones(SkinVertex& vertex, const std::vector<const Blob*>& near, const Skeleton& k,
                  float blend, std::vector<float>& distances) {
  distances.resize(near.size());
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < near.size(); ++i) {
    distances[i] = near[i]->distance(vertex.position);
    if (distances[i] < distances[nearest]) nearest = i;
  }
  const int bone = near[nearest]->bone;
  int other = bone;
  float other_distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < near.size(); ++i) {
    if (near[i]->bone != bone && joined(k, bone, near[i]->bone) && distances[i] < other_distance) {
      other = near[i]->bone;
      other_distance = distances[i];
    }
  }
  vertex.bones = {static_cast<float>(bone), static_cast<float>(other)};
  vertex.weight =
      0.5f + 0.5f * std::clamp((other_distance - distances[nearest]) / blend, 0.0f, 1.0f);
  vertex.paint = near[nearest]->paint;
}

// Surface nets: a vertex in each cell the surface crosses, at the mean of the crossings on its
// edges, and a quad across each crossed grid edge joining the four cells round it.
void polygonise(AnimalSurface& surface, const SkinField& field, const glm::vec3& low, float cell,
                const glm::ivec3& n) {
  auto at = [&](int x, int y, int z) { return low + cell * glm::vec3(x, y, z); };
  std::vector<float> values(static_cast<std::size_t>(n.x * n.y * n.z));
  auto index = [&](int x, int y, int z) {
    return static_cast<std::size_t>((z * n.y + y) * n.x + x);
  };
  // Brick by brick, each with the few pieces that reach into it: most of the grid is air, where
  // none do. The field changes at most 1.5 times as fast as the distance, so a brick whose
  // middle lies further off the surface than that allows for holds no crossing, nor does any
  // cell beside it: it takes its middle's side throughout.
  constexpr int kBrick = 4;
  std::vector<const Blob*> near;
  for (int bz = 0; bz < n.z; bz += kBrick)
    for (int by = 0; by < n.y; by += kBrick)
      for (int bx = 0; bx < n.x; bx += kBrick) {
        const glm::ivec3 from(bx, by, bz), to = glm::min(from + kBrick, n);
        const glm::vec3 first = at(from.x, from.y, from.z), last = at(to.x - 1, to.y - 1, to.z - 1);
        field.near(first, last, near);
        const float middle = near.empty() ? cell : field.among(0.5f * (first + last), near);
        const bool uncut =
            near.empty() || std::abs(middle) > 0.75f * glm::distance(first, last) + 3.0f * cell;
        for (int z = from.z; z < to.z; ++z)
          for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
              values[index(x, y, z)] =
                  uncut ? std::copysign(3.0f * cell, middle) : field.among(at(x, y, z), near);
      }
  std::vector<std::int32_t> cell_vertex(values.size(), -1);
  for (int z = 0; z + 1 < n.z; ++z)
    for (int y = 0; y + 1 < n.y; ++y)
      for (int x = 0; x + 1 < n.x; ++x) {
        // Most cells lie wholly inside or outside: their corners all on one side, no crossing.
        int inside = 0;
        for (int corner = 0; corner < 8; ++corner)
          inside +=
              values[index(x + (corner & 1), y + (corner >> 1 & 1), z + (corner >> 2))] < 0.0f;
        if (inside == 0 || inside == 8) continue;
        glm::vec3 sum(0.0f);
        int crossings = 0;
        for (int edge = 0; edge < 12; ++edge) {
          const int axis = edge / 4;
          const int u = edge % 2, v = (edge / 2) % 2;
          glm::ivec3 from(x, y, z);
          from[(axis + 1) % 3] += u;
          from[(axis + 2) % 3] += v;
          glm::ivec3 to = from;
          to[axis] += 1;
          const float a = values[index(from.x, from.y, from.z)];
          const float b = values[index(to.x, to.y, to.z)];
          if ((a < 0.0f) == (b < 0.0f)) continue;
          sum += glm::mix(at(from.x, from.y, from.z), at(to.x, to.y, to.z), a / (a - b));
          ++crossings;
        }
        cell_vertex[index(x, y, z)] = static_cast<std::int32_t>(surface.vertices.size());
        SkinVertex vertex;
        vertex.position = sum / static_cast<float>(crossings);
        surface.vertices.push_back(vertex);
      }
  for (int z = 1; z + 1 < n.z; ++z)
    for (int y = 1; y + 1 < n.y; ++y)
      for (int x = 1; x + 1 < n.x; ++x) {
        const float here = values[index(x, y, z)];
        for (int axis = 0; axis < 3; ++axis) {
          glm::ivec3 next(x, y, z);
          next[axis] += 1;
          const float there = values[index(next.x, next.y, next.z)];
          if ((here < 0.0f) == (there < 0.0f)) continue;
          // The four cells round the edge, in turn about the axis.
          const glm::ivec3 u = glm::ivec3(axis == 2, axis == 0, axis == 1);
          const glm::ivec3 v = glm::ivec3(axis == 1, axis == 2, axis == 0);
          const glm::ivec3 c(x, y, z);
          const std::array<glm::ivec3, 4> round{c - u - v, c - v, c, c - u};
          std::array<std::uint32_t, 4> quad{};
          for (std::size_t i = 0; i < 4; ++i)
            quad[i] =
                static_cast<std::uint32_t>(cell_vertex[index(round[i].x, round[i].y, round[i].z)]);
          // Counter-clockwise seen from outside, where the field is positive.
          if (here >= 0.0f) std::swap(quad[1], quad[3]);
          surface.indices.insert(surface.indices.end(),
                                 {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
        }
      }
}
}  // namespace

namespace {

// The pieces the skin of `species` is cut from, on its skeleton `k`.
std::vector<Blob> pieces_of(const AnimalSpecies& species, const Skeleton& k) {
  std::vector<Blob> blobs;
  add_body(blobs, species, k);
  add_head(blobs, species, k);
  add_legs(blobs, species, k);
  add_tail(blobs, species, k);
  return blobs;
}

RestBox box_round(const std::vector<Blob>& blobs) {
  RestBox box{glm::vec3(std::numeric_limits<float>::max()),
              glm::vec3(-std::numeric_limits<float>::max())};
  for (const Blob& blob : blobs) {
    const auto [from, to] = blob.box(0.0f);
    box.low = glm::min(box.low, from);
    box.high = glm::max(box.high, to);
  }
  return box;
}

}  // namespace

RestBox animal_rest_box(const AnimalSpecies& species) {
  return box_round(pieces_of(species, skeleton_of(species)));
}

AnimalSurface build_animal_surface(const AnimalSpecies& species, int cells) {
  const Skeleton k = skeleton_of(species);
  std::vector<Blob> blobs = pieces_of(species, k);
  const auto [low, high] = box_round(blobs);
  const glm::vec3 extent = high - low;
  const float cell = std::max({extent.x, extent.y, extent.z}) / static_cast<float>(cells);
  // Two cells of margin round the pieces, so the surface closes inside the grid.
  const glm::vec3 start = low - 2.0f * cell;
  const glm::ivec3 n = glm::ivec3(glm::ceil(extent / cell)) + 5;
  const SkinField field(std::move(blobs), species.legThickness * 0.35f);
  AnimalSurface surface;
  polygonise(surface, field, start, cell, n);
  std::vector<const Blob*> near;
  std::vector<float> distances;
  for (SkinVertex& vertex : surface.vertices) {
    // The blend swells the paws a little below the ground: their soles are flat on it.
    vertex.position.y = std::max(vertex.position.y, 0.0f);
    // Only the pieces within a blend of the vertex shape it or hold it.
    const float blend = species.legThickness * 0.4f;
    field.near(vertex.position - blend, vertex.position + blend, near);
    const glm::vec3 normal = field.sample(vertex.position, near).gradient;
    vertex.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : kY;
    tie_to_bones(vertex, near, k, blend, distances);
  }
  surface.low = start;
  surface.high = start + cell * glm::vec3(n);
  add_face(surface, species, k);
  surface.body_centre = k.body_centre;
  surface.body_half = glm::vec2(species.body.y, species.body.z) * 0.5f;
  surface.head = glm::vec4(k.neck_end, species.head);
  return surface;
}

namespace {
// A direction's angle in a leg's plane, from up towards the front: a turn about the sideways
// axis adds to it.
float plane_angle(const glm::vec3& v) {
  return std::atan2(v.z, v.y);
}

float wrapped(float angle) {
  return std::remainder(angle, 2.0f * std::numbers::pi_v<float>);
}

// The upper and lower leg's turns that bring the ankle to `target` (in the leg's rest space),
// the knee bending the way it does at rest.
std::pair<float, float> reach_ankle(const Skeleton& k, int leg, const glm::vec3& target) {
  const glm::vec3 hip = k.pivots[static_cast<std::size_t>(leg_bone(leg, 0))];
  const glm::vec3 knee = k.pivots[static_cast<std::size_t>(leg_bone(leg, 1))];
  const glm::vec3 ankle = k.pivots[static_cast<std::size_t>(leg_bone(leg, 2))];
  const float upper = glm::distance(hip, knee), lower = glm::distance(knee, ankle);
  const float span = std::clamp(glm::distance(hip, target), std::abs(upper - lower) + 1e-4f,
                                upper + lower - 1e-4f);
  const float bend = std::acos(std::clamp(
      (upper * upper + span * span - lower * lower) / (2.0f * upper * span), -1.0f, 1.0f));
  const float side =
      wrapped(plane_angle(knee - hip) - plane_angle(ankle - hip)) < 0.0f ? -1.0f : 1.0f;
  const float knee_angle = plane_angle(target - hip) + side * bend;
  const glm::vec3 new_knee =
      hip + upper * glm::vec3(0.0f, std::cos(knee_angle), std::sin(knee_angle));
  const float upper_turn = wrapped(knee_angle - plane_angle(knee - hip));
  const float lower_turn = wrapped(plane_angle(target - new_knee) - plane_angle(ankle - knee));
  return {upper_turn, wrapped(lower_turn - upper_turn)};
}
}  // namespace

BonePose pose_bones(const AnimalSpecies& species, const AnimalPose& pose) {
  const Skeleton k = skeleton_of(species);
  std::array<glm::mat4, kBoneCount> turns;
  turns.fill(glm::mat4(1.0f));
  auto turn = [&](int bone, float angle, const glm::vec3& axis) {
    glm::mat4& t = turns[static_cast<std::size_t>(bone)];
    t = glm::rotate(t, angle, axis);
  };
  // The body turns on the spot, rises and pitches about its centre.
  const glm::mat4 ground = glm::rotate(glm::mat4(1.0f), pose.body_turn, kY);
  const glm::mat4 body = glm::translate(glm::mat4(1.0f), {0.0f, pose.body_lift, 0.0f}) * ground *
                         glm::translate(glm::mat4(1.0f), k.body_centre) *
                         glm::rotate(glm::mat4(1.0f), -pose.body_pitch, kX) *
                         glm::translate(glm::mat4(1.0f), -k.body_centre);
  const glm::mat4 into_body = glm::inverse(body);
  turn(kNeck, -0.3f * pose.head_pitch, kX);
  turn(kHead, pose.head_turn, kY);
  turn(kHead, -0.7f * pose.head_pitch, kX);
  // Each paw goes where the pose puts it, level and turned with the body; the leg bends to it.
  std::array<glm::mat4, 4> paws;
  for (int leg = 0; leg < 4; ++leg) {
    const std::size_t l = static_cast<std::size_t>(leg);
    const glm::vec3 ankle = k.pivots[static_cast<std::size_t>(leg_bone(leg, 2))];
    const glm::vec3 foot = k.feet[l] + glm::vec3(0.0f, pose.feet[l].y, pose.feet[l].x);
    const glm::vec3 target = ground * glm::vec4(foot + (ankle - k.feet[l]), 1.0f);
    paws[l] =
        glm::translate(glm::mat4(1.0f), target) * ground * glm::translate(glm::mat4(1.0f), -ankle);
    const auto [upper, lower] = reach_ankle(k, leg, into_body * glm::vec4(target, 1.0f));
    turn(leg_bone(leg, 0), upper, kX);
    turn(leg_bone(leg, 1), lower, kX);
  }
  turn(kTailBase, pose.tail_swing, kY);
  turn(kTailBase, 0.6f * pose.tail_lift, kX);
  turn(kTailTip, 0.8f * pose.tail_swing, kY);
  turn(kTailTip, 0.4f * pose.tail_lift, kX);
  for (int ear : {kLeftEar, kRightEar})
    turn(ear, -pose.ear_lift - 0.3f * pose.head_pitch, kX);
  turn(kJaw, pose.jaw, kX);
  BonePose bones;
  for (int bone = 0; bone < kBoneCount; ++bone) {
    const std::size_t b = static_cast<std::size_t>(bone);
    const int parent = k.parents[b];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), k.pivots[b]) * turns[b] *
                            glm::translate(glm::mat4(1.0f), -k.pivots[b]);
    bones[b] = parent >= 0 ? bones[static_cast<std::size_t>(parent)] * local : body;
  }
  for (int leg = 0; leg < 4; ++leg)
    bones[static_cast<std::size_t>(leg_bone(leg, 2))] = paws[static_cast<std::size_t>(leg)];
  return bones;
}

}  // namespace trackpaws
