#pragma once

// GlProgram: a linked shader program and its uniforms.

#include <string>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace trackpaws {

// A linked shader program, from the bodies of its two shaders: the version line goes before
// each, so they keep to what GLSL 3.30 and GLSL ES 3.00 share. Construction throws RenderError
// with the compiler's log, naming the program.
class GlProgram {
 public:
  GlProgram(std::string name, const std::string& vertex_source, const std::string& fragment_source);
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  void use() const { glUseProgram(id_); }
  // Gives -1 for a name the linked program has no active uniform for; set() then does nothing.
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  void set(GLint at, float v) const { glUniform1f(at, v); }
  void set(GLint at, int v) const { glUniform1i(at, v); }
  void set(GLint at, const glm::vec2& v) const { glUniform2f(at, v.x, v.y); }
  void set(GLint at, const glm::vec3& v) const { glUniform3f(at, v.x, v.y, v.z); }
  void set(GLint at, const glm::vec4& v) const { glUniform4f(at, v.x, v.y, v.z, v.w); }
  // glm stores matrices by columns, as GL expects, so they go over untransposed.
  void set(GLint at, const glm::mat3& m) const { glUniformMatrix3fv(at, 1, GL_FALSE, &m[0][0]); }
  void set(GLint at, const glm::mat4& m) const { glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint compile(GLenum stage, const std::string& source) const;

  std::string name_;
  GLuint id_ = 0;
};

}  // namespace trackpaws
