#pragma once

// GlMesh: a mesh on the GPU, drawn once per placed instance.

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "platform/render/mesh_data.h"

namespace trackpaws {

// A sphere that holds a placed mesh.
struct BoundingSphere {
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
};

// What each drawn copy of a mesh takes from the instance buffer: where it is and its colour.
struct MeshInstance {
  float model[16];         // column-major, model to world
  float normal_matrix[9];  // column-major inverse transpose of the model's linear part
  float color[4];
};

// A mesh in GPU buffers: positions at attribute 0, normals at 1, vertex colours at 2, and, when
// drawn as instances, each instance's model matrix at 3 to 6, normal matrix at 7 to 9 and
// colour at 10.
class GlMesh {
 public:
  explicit GlMesh(const MeshData& data);
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;
  ~GlMesh();

  // Round the mesh placed in the world by `model`.
  BoundingSphere bounds(const glm::mat4& model) const;

  // Draws `count` copies described by the MeshInstances in `instances`, from `first` on.
  void draw_instances(GLuint instances, std::size_t first, GLsizei count) const;

 private:
  GLuint vertex_array_ = 0;
  GLuint buffers_[2] = {0, 0};
  GLsizei index_count_ = 0;
  glm::vec3 centre_{0.0f}, half_extent_{0.0f};
};

}  // namespace trackpaws
