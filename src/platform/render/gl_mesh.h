#pragma once

#include <epoxy/gl.h>

#include "platform/render/mesh_data.h"

namespace trackpaws {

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

  // The box round the vertices, in the mesh's own space.
  const glm::vec3& centre() const { return centre_; }
  const glm::vec3& half_extent() const { return half_extent_; }

  // Draws `count` copies described by the MeshInstances in `instances`, from `first` on.
  void draw_instances(GLuint instances, std::size_t first, GLsizei count) const;

 private:
  GLuint vertex_array_ = 0;
  GLuint buffers_[2] = {0, 0};
  GLsizei index_count_ = 0;
  glm::vec3 centre_{0.0f}, half_extent_{0.0f};
};

}  // namespace trackpaws
