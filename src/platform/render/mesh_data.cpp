/*
 * Works out the vertices and triangles of unit shapes, and of a band along a spline, in plain
 * memory without GL. The helpers append to one MeshData and count their indices from the size it
 * had before, so several pieces can share a mesh. Round shapes are stacks of rings that add_ring
 * lays down and join_rings connects, so both must be given the same `segments`.
 */
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/paths/path_spline.h"

namespace trackpaws {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint32_t vertex_count(const MeshData& mesh) {
  return static_cast<std::uint32_t>(mesh.vertices.size());
}

// Two triangles a-b-c and a-c-d of a quad given counter-clockwise.
void add_quad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A flat face: `centre` with edges along `u` and `v` (u x v is its outward normal).
void add_face(MeshData& mesh, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
  // `u` and `v` must be neither zero nor parallel, or there is no normal to take. Corners aren't
  // shared between faces, so a box has 24 vertices instead of 8 and keeps its edges sharp.
  const glm::vec3 normal = glm::normalize(glm::cross(u, v));
  const std::uint32_t first = vertex_count(mesh);
  for (const glm::vec2 corner :
       {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
    // The halving makes `u` and `v` whole edges: with u = (1, 0, 0) the corners lie 0.5 to either
    // side of the centre.
    mesh.vertices.push_back({centre + 0.5f * (corner.x * u + corner.y * v), normal});
  }
  add_quad(mesh, first, first + 1, first + 2, first + 3);
}

// A ring of vertices at height `y`, radius `radius`, with normals tilted by `normal_y`.
void add_ring(MeshData& mesh, float y, float radius, float normal_y, int segments) {
  // Keeps the normal at length 1: a `normal_y` of 0.6 leaves 0.8 for the flat part. The max stops
  // rounding from putting a negative under the root.
  const float flat = std::sqrt(std::max(0.0f, 1.0f - normal_y * normal_y));
  // The last vertex repeats the first, so join_rings never has to wrap around.
  for (int s = 0; s <= segments; ++s) {
    const float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
    // With z negated, growing angles run counter-clockwise seen from above, which turns the joined
    // quads outward.
    const glm::vec3 out(std::cos(angle), 0.0f, -std::sin(angle));
    mesh.vertices.push_back(
        {out * radius + glm::vec3(0, y, 0), out * flat + glm::vec3(0, normal_y, 0)});
  }
}

// Joins each ring of `segments + 1` vertices to the next one, from `first_ring` on.
void join_rings(MeshData& mesh, std::uint32_t first_ring, int ring_count, int segments) {
  // Rings must have been added from the lowest up, or the quads face inward. With 3 segments the
  // stride is 4 and the first quad is 0, 1, 5, 4.
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < ring_count; ++r) {
    const std::uint32_t low = first_ring + static_cast<std::uint32_t>(r) * stride;
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
      add_quad(mesh, low + s, low + s + 1, low + stride + s + 1, low + stride + s);
  }
}

// A disc facing up (`up` true) or down at height `y`.
void add_disc(MeshData& mesh, float y, bool up, int segments) {
  const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const std::uint32_t centre = vertex_count(mesh);
  mesh.vertices.push_back({{0.0f, y, 0.0f}, normal});
  for (int s = 0; s <= segments; ++s) {
    const float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
    mesh.vertices.push_back({{0.5f * std::cos(angle), y, -0.5f * std::sin(angle)}, normal});
  }
  // The rim starts one after the centre and has `segments + 1` vertices, so `centre + s + 1` still
  // exists at the last step.
  for (std::uint32_t s = 1; s <= static_cast<std::uint32_t>(segments); ++s) {
    if (up) {
      mesh.indices.insert(mesh.indices.end(), {centre, centre + s, centre + s + 1});
    } else {
      mesh.indices.insert(mesh.indices.end(), {centre, centre + s + 1, centre + s});
    }
  }
}

// Rings of a sphere of radius 0.5 from the bottom pole to the top, the halves pulled apart by
// `stretch` with a straight side between them: a sphere when it is 0, a capsule otherwise.
MeshData rounded_mesh(float stretch, int rings, int segments) {
  MeshData mesh;
  // An odd count loses one, so that a ring falls exactly on the equator, where a capsule is split.
  const int half = std::max(rings / 2, 1);
  int ring_count = 0;
  for (int r = 0; r <= 2 * half; ++r) {
    // The equator becomes two rings, and the quads between them are the straight side. With 6
    // rings and a stretch of 1 this gives 8 rings from y = -1 to y = 1.
    if (r == half && stretch > 0.0f) {
      add_ring(mesh, -stretch / 2, 0.5f, 0.0f, segments);
      add_ring(mesh, stretch / 2, 0.5f, 0.0f, segments);
      ring_count += 2;
      continue;
    }
    // Goes from -pi/2 to pi/2. Its sine gives both the height and the normal's tilt, its cosine
    // the radius, which shrinks to about 0 at the poles.
    const float latitude =
        std::numbers::pi_v<float> * (static_cast<float>(r) / (2.0f * half) - 0.5f);
    const float y = 0.5f * std::sin(latitude) + (r > half ? stretch / 2 : -stretch / 2);
    add_ring(mesh, y, 0.5f * std::cos(latitude), std::sin(latitude), segments);
    ++ring_count;
  }
  join_rings(mesh, 0, ring_count, segments);
  return mesh;
}
}  // namespace

MeshData box_mesh() {
  MeshData mesh;
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  add_face(mesh, 0.5f * x, -z, y);
  add_face(mesh, -0.5f * x, z, y);
  add_face(mesh, 0.5f * y, x, -z);
  add_face(mesh, -0.5f * y, x, z);
  add_face(mesh, 0.5f * z, x, y);
  add_face(mesh, -0.5f * z, -x, y);
  return mesh;
}

MeshData sphere_mesh(int rings, int segments) {
  // Fewer than 2 rings or 3 segments would enclose no volume.
  return rounded_mesh(0.0f, std::max(rings, 2), std::max(segments, 3));
}

MeshData cylinder_mesh(int segments) {
  segments = std::max(segments, 3);
  MeshData mesh;
  add_ring(mesh, -0.5f, 0.5f, 0.0f, segments);
  add_ring(mesh, 0.5f, 0.5f, 0.0f, segments);
  join_rings(mesh, 0, 2, segments);
  // The caps bring their own rim vertices, as their normals point along y and the side's point
  // outward.
  add_disc(mesh, 0.5f, true, segments);
  add_disc(mesh, -0.5f, false, segments);
  return mesh;
}

MeshData plane_mesh(int cells) {
  cells = std::max(cells, 1);
  MeshData mesh;
  const auto across = static_cast<std::uint32_t>(cells + 1);
  for (int row = 0; row <= cells; ++row) {
    for (int column = 0; column <= cells; ++column) {
      const float x = static_cast<float>(column) / static_cast<float>(cells) - 0.5f;
      // Rows run from z = 0.5 towards -0.5, so that the quads below face up. Neighbouring squares
      // share vertices: 16 cells make 17 by 17, or 289.
      const float z = 0.5f - static_cast<float>(row) / static_cast<float>(cells);
      mesh.vertices.push_back({{x, 0.0f, z}, {0.0f, 1.0f, 0.0f}});
    }
  }
  for (std::uint32_t row = 0; row < static_cast<std::uint32_t>(cells); ++row) {
    for (std::uint32_t column = 0; column < static_cast<std::uint32_t>(cells); ++column) {
      const std::uint32_t a = row * across + column;
      add_quad(mesh, a, a + 1, a + across + 1, a + across);
    }
  }
  return mesh;
}

MeshData capsule_mesh(float height, int rings, int segments) {
  // The two round ends already take up 1, so a height of 2.5 stretches by 1.5. An infinite or NaN
  // height gives a sphere.
  const float stretch = std::isfinite(height) ? std::max(height, 1.0f) - 1.0f : 0.0f;
  return rounded_mesh(stretch, std::max(rings, 2), std::max(segments, 3));
}

CapsuleFit fit_capsule(const glm::vec3& size) {
  const float across = std::max(size.x, size.z);
  // A box no taller than it is wide gets a sphere squashed to fit. The negated test turns away NaN
  // as well as 0.
  if (!(across > 0.0f) || size.y <= across) return {1.0f, size};
  // For size (0.5, 1.23, 0.5) the ratio 2.46 rounds to 2.5, and y is scaled by 1.23 / 2.5 = 0.492,
  // so the full length is still exactly 1.23.
  const float height = std::round(10.0f * size.y / across) / 10.0f;
  return {height, {size.x, size.y / height, size.z}};
}

MeshData ribbon_mesh(const PathSpline& spline, float width, float lift, const Color& color,
                     const Color& edge_color) {
  MeshData mesh;
  if (spline.empty() || !(width > 0.0f)) return mesh;
  // A width of 2 gets rails of 0.2; from 3 on they stay at 0.3.
  const float rail = std::min(0.1f * width, 0.3f);
  const float half = width / 2;
  // Across the band: rail, surface, rail, each edge a pair of vertices for a sharp colour change.
  const float offsets[] = {-half, -half + rail, -half + rail, half - rail, half - rail, half};
  const glm::vec3 surface(color.r, color.g, color.b);
  const glm::vec3 edge(edge_color.r, edge_color.g, edge_color.b);
  const glm::vec3 colours[] = {edge, edge, surface, surface, edge, edge};
  // Rows lie at most 0.5 apart: a length of 10 takes 20 steps and 21 rows.
  const int steps = std::max(2, static_cast<int>(std::ceil(spline.length() / 0.5f)));
  for (int i = 0; i <= steps; ++i) {
    const PathPoint at =
        spline.at(spline.length() * static_cast<float>(i) / static_cast<float>(steps));
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), at.direction);
    // Where the path runs straight up or down the cross product vanishes and can't be normalised,
    // so the x axis stands in.
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    const glm::vec3 normal = glm::normalize(glm::cross(at.direction, side));
    for (std::size_t k = 0; k < 6; ++k) {
      mesh.vertices.push_back(
          {at.position + side * offsets[k] + glm::vec3(0, lift, 0), normal, colours[k]});
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(steps); ++i) {
    // Only the pairs 0-1, 2-3 and 4-5 span any width; 1-2 and 3-4 lie on the same spot.
    for (std::uint32_t k : {0u, 2u, 4u}) {
      const std::uint32_t a = i * 6 + k;
      add_quad(mesh, a, a + 6, a + 7, a + 1);
    }
  }
  return mesh;
}

}  // namespace trackpaws
