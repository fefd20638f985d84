#pragma once

// Mesh data on the CPU: the primitives' vertices and triangles.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/color.h"

namespace trackpaws {

class PathSpline;

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};  // multiplied by the colour the mesh is drawn in
};

// Triangles as indices into the vertices, counter-clockwise seen from outside.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Unit primitives centred on the origin, 1 across on every axis they have: scaled by a model
// matrix they take any size. Round ones are coarse by default, as a software renderer is what
// many players' machines have. The cylinder and capsule stand along y; the plane lies in xz.
MeshData box_mesh();
MeshData sphere_mesh(int rings = 8, int segments = 12);
MeshData cylinder_mesh(int segments = 12);
// The plane is cut into `cells` by `cells` squares, so that what is worked out at its vertices
// (the haze) follows the distance across a large ground.
MeshData plane_mesh(int cells = 16);
// A capsule 1 across and `height` tall (1 or more; below reads as 1, a sphere), so that it keeps
// round ends when scaled evenly.
MeshData capsule_mesh(float height, int rings = 6, int segments = 12);

// How a unit capsule of `height` scales to fill a box of `size` (its length along y) with round
// ends; heights come in steps of 0.1 so that similar capsules share one mesh.
struct CapsuleFit {
  float height = 1.0f;
  glm::vec3 scale{1.0f};
};
CapsuleFit fit_capsule(const glm::vec3& size);

// A flat band `width` wide along the spline, `lift` above it, in `color`, with a rail of
// `edge_color` a tenth of the width (at most 0.3) down each side. Empty for an empty spline.
MeshData ribbon_mesh(const PathSpline& spline, float width, float lift, const Color& color,
                     const Color& edge_color);

}  // namespace trackpaws
