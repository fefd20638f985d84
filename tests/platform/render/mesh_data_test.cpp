// Tests of the primitives' meshes.
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/paths/path_spline.h"

namespace trackpaws {
namespace {

struct Bounds {
  // Inside out to begin with, so the first vertex replaces both corners.
  glm::vec3 min{1e9f}, max{-1e9f};
};

Bounds bounds_of(const MeshData& mesh) {
  Bounds b;
  for (const MeshVertex& v : mesh.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

// Every triangle faces away from the centre line of the mesh (the y axis through `centre`),
// its normals are unit length, and every index names a vertex.
void expect_closed_outward(const MeshData& mesh, const std::string& name) {
  // A failed ASSERT leaves only this helper, and the calling test goes on with its next shape.
  ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
  for (std::uint32_t i : mesh.indices)
    ASSERT_LT(i, mesh.vertices.size()) << name;
  for (const MeshVertex& v : mesh.vertices)
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
  int outward = 0, facing = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
    const glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
    const glm::vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
    const glm::vec3 face = glm::cross(b - a, c - a);
    if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
    ++facing;
    // The triangle's middle, taken as a vector from the origin, must point the same way as its
    // face. This works only for convex shapes centred on the origin: on a box's top the middle has
    // y = 0.5 and the face points up, so the product is positive.
    if (glm::dot(face, (a + b + c) / 3.0f) > 0.0f) ++outward;
  }
  EXPECT_GT(facing, 0) << name;
  EXPECT_EQ(outward, facing) << name << ": triangles wound inwards";
}

TEST(MeshData, UnitPrimitivesAreOneAcrossAndFaceOutwards) {
  const struct {
    std::string name;
    MeshData mesh;
    glm::vec3 extent;
  } cases[] = {
      {"box", box_mesh(), {1, 1, 1}},           {"sphere", sphere_mesh(), {1, 1, 1}},
      {"cylinder", cylinder_mesh(), {1, 1, 1}}, {"capsule", capsule_mesh(2.5f), {1, 2.5f, 1}},
      {"plane", plane_mesh(), {1, 0, 1}},
  };
  for (const auto& c : cases) {
    const Bounds b = bounds_of(c.mesh);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.max[axis] - b.min[axis], c.extent[axis], 1e-4f) << c.name << " axis " << axis;
      EXPECT_NEAR(b.max[axis] + b.min[axis], 0.0f, 1e-4f) << c.name << " is off centre";
    }
    // The plane passes through the origin, so the outward test would give 0 for its triangles; its
    // normals are checked below instead.
    if (c.name != "plane") expect_closed_outward(c.mesh, c.name);
  }
  for (const MeshVertex& v : plane_mesh().vertices)
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(MeshData, CapsulesKeepRoundEndsWhenFittedToABox) {
  // The height is in units of the width: 2.0 / 0.5 = 4, with an even scale of 0.5 that keeps the
  // ends round.
  const CapsuleFit tall = fit_capsule({0.5f, 2.0f, 0.5f});
  EXPECT_FLOAT_EQ(tall.height, 4.0f);
  EXPECT_EQ(tall.scale, glm::vec3(0.5f));
  // Shorter than it is wide: a squashed ball.
  const CapsuleFit squat = fit_capsule({2.0f, 1.0f, 2.0f});
  EXPECT_FLOAT_EQ(squat.height, 1.0f);
  EXPECT_EQ(squat.scale, glm::vec3(2.0f, 1.0f, 2.0f));
  // Heights come in tenths, and the fit still fills the box's height exactly.
  const CapsuleFit odd = fit_capsule({1.0f, 2.34f, 1.0f});
  EXPECT_FLOAT_EQ(odd.height, 2.3f);
  EXPECT_FLOAT_EQ(odd.height * odd.scale.y, 2.34f);
}

TEST(MeshData, RibbonFollowsThePathAtItsWidthWithRailsAtTheEdges) {
  // The path runs straight along z, so a width of 4 puts the edges at x = -2 and 2.
  const PathSpline straight({{0, 0, 0}, {0, 0, 20}}, false);
  const Color dirt{0.5f, 0.4f, 0.3f, 1.0f}, white{1, 1, 1, 1};
  const MeshData ribbon = ribbon_mesh(straight, 4.0f, 0.02f, dirt, white);
  const Bounds b = bounds_of(ribbon);
  EXPECT_NEAR(b.min.x, -2.0f, 1e-4f);
  EXPECT_NEAR(b.max.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.min.z, 0.0f, 1e-4f);
  EXPECT_NEAR(b.max.z, 20.0f, 1e-4f);
  EXPECT_NEAR(b.min.y, 0.02f, 1e-6f);
  for (const MeshVertex& v : ribbon.vertices) {
    EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
    // Rails are a tenth of the width, at most 0.3.
    const bool on_rail = std::abs(v.position.x) > 2.0f - 0.3f + 1e-4f;
    // A tenth of 4 is 0.4, so the limit of 0.3 applies and the rails begin at 2.0 - 0.3 = 1.7.
    // Vertices exactly there border both rail and dirt, so their colour isn't checked.
    const bool rail_edge = std::abs(std::abs(v.position.x) - 1.7f) < 1e-4f;
    if (on_rail) {
      EXPECT_EQ(v.color, glm::vec3(1.0f));
    } else if (!rail_edge) {
      EXPECT_EQ(v.color, glm::vec3(0.5f, 0.4f, 0.3f));
    }
  }
  // Seen from above (down -y), the triangles wind counter-clockwise: they face up.
  for (std::size_t t = 0; t < ribbon.indices.size(); t += 3) {
    const glm::vec3 a = ribbon.vertices[ribbon.indices[t]].position;
    const glm::vec3 face = glm::cross(ribbon.vertices[ribbon.indices[t + 1]].position - a,
                                      ribbon.vertices[ribbon.indices[t + 2]].position - a);
    EXPECT_GT(face.y, 0.0f);
  }
  // A single point has no direction or length to follow, so the result is an empty mesh.
  EXPECT_TRUE(
      ribbon_mesh(PathSpline({{1, 0, 1}}, false), 4.0f, 0.0f, dirt, white).vertices.empty());
}

}  // namespace
}  // namespace trackpaws
