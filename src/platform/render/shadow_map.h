#pragma once

// ShadowMap: the sun's depth picture of what casts shadows, for the world's shaders.

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/gl_program.h"

namespace trackpaws {

// The sun's depth picture of the things that cast shadows, fitted round them each frame, and
// the matrix that takes a world point to its place in it ([0, 1] on every axis).
class ShadowMap {
 public:
  static constexpr int kSize = 512;  // texels across

  ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;
  ~ShadowMap();

  // Starts drawing the casters, which lie within `radius` of `centre`, as the sun shining along
  // `sun_direction` sees them: binds the map and the depth program, whose "u_light_matrix" is
  // set. `finish` binds `framebuffer` again.
  void begin(const glm::vec3& sun_direction, const glm::vec3& centre, float radius);
  void finish(GLint framebuffer, glm::ivec2 viewport) const;
  // Nothing casts a shadow: every point is in the sun.
  void clear();

  // World to map, for the pictures' shaders.
  const glm::mat4& to_map() const { return to_map_; }
  void bind(GLenum unit) const;

 private:
  GlProgram depth_;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  glm::mat4 to_map_{1.0f};
};

}  // namespace trackpaws
