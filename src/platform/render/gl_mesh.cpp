/*
 * Uploads a mesh once into static GPU buffers and draws many copies of it with a single instanced
 * call. The constructor also measures the mesh's box, from which bounds() derives a world-space
 * sphere without reading the vertices again. Per-instance data stays in a buffer owned by the
 * caller, which draw_instances attaches to the mesh's vertex array on each call. Construction,
 * drawing and destruction all need the OpenGL context to be current.
 */
#include "platform/render/gl_mesh.h"

#include <cstddef>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace trackpaws {

GlMesh::GlMesh(const MeshData& data) : index_count_(static_cast<GLsizei>(data.indices.size())) {
  // An empty mesh has no first vertex to start from; its box stays a point at the origin.
  if (!data.vertices.empty()) {
    glm::vec3 low = data.vertices.front().position, high = low;
    for (const MeshVertex& vertex : data.vertices) {
      low = glm::min(low, vertex.position);
      high = glm::max(high, vertex.position);
    }
    centre_ = (low + high) / 2.0f;
    half_extent_ = (high - low) / 2.0f;
  }
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(2, buffers_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array remembers this index buffer binding, so drawing only has to bind the vertex
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  const std::size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                                 offsetof(MeshVertex, color)};
  for (GLuint attribute = 0; attribute < 3; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsets[attribute]));
  }
  glBindVertexArray(0);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vertex_array_);
}

// The sum of the scaled half extents is at least the distance to any corner, even under shear or
// uneven scale. It is generous: a cube with half extents of 1 gets radius 3, though its corners
// lie about 1.73 away.
BoundingSphere GlMesh::bounds(const glm::mat4& model) const {
  // The box's half extents along the model's axes, each as long as its column makes it.
  const float radius = half_extent_.x * glm::length(glm::vec3(model[0])) +
                       half_extent_.y * glm::length(glm::vec3(model[1])) +
                       half_extent_.z * glm::length(glm::vec3(model[2]));
  return {glm::vec3(model * glm::vec4(centre_, 1.0f)), radius};
}

void GlMesh::draw_instances(GLuint instances, std::size_t first, GLsizei count) const {
  if (index_count_ == 0 || count == 0) return;
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  // `first` is applied by shifting the attribute offsets, which is why they are set again on each
  // call. A MeshInstance is 29 floats or 116 bytes, so `first` = 2 starts at byte 232.
  const std::size_t base = first * sizeof(MeshInstance);
  auto point = [&](GLuint attribute, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offset));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(attribute, 1);
  };
  // A matrix attribute takes one location per column, so each column is set up on its own.
  for (GLuint column = 0; column < 4; ++column)
    point(3 + column, 4, offsetof(MeshInstance, model) + column * 4 * sizeof(float));
  for (GLuint column = 0; column < 3; ++column)
    point(7 + column, 3, offsetof(MeshInstance, normal_matrix) + column * 3 * sizeof(float));
  point(10, 4, offsetof(MeshInstance, color));
  glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace trackpaws
