/*
 * Builds a program from two shader texts in the constructor: compile makes each stage, then the
 * two are linked. A stage or link that fails throws RenderError with the driver's log, so a
 * constructed object holds a linked program. A current GL context is needed throughout, the
 * destructor included.
 */
#include "platform/render/gl_program.h"

#include <vector>

#include "platform/render/render_error.h"

namespace trackpaws {

namespace {
// Put before every shader's text.
constexpr const char* kVersionLine = "#version 330 core\n";

// Shaders and programs have separate query functions of the same form, so the caller passes the
// pair that suits the id.
template <class GetLength, class GetLog>
std::string info_log(GLuint id, GetLength get_length, GetLog get_log) {
  GLint length = 0;
  get_length(id, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the closing null; a length of 0 still gets one zero byte, so the result is
  // an empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  get_log(id, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}
}  // namespace

GlProgram::GlProgram(std::string name, const std::string& vertex_source,
                     const std::string& fragment_source)
    : name_(std::move(name)) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
  id_ = glCreateProgram();
  glAttachShader(id_, vertex);
  glAttachShader(id_, fragment);
  glLinkProgram(id_);
  // A shader still attached is only marked for deletion, and goes when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &linked);
  if (!linked) {
    const std::string log = info_log(id_, glGetProgramiv, glGetProgramInfoLog);
    // The destructor does not run when the constructor throws, so the program is deleted here.
    glDeleteProgram(id_);
    throw RenderError("the " + name_ + " shader program doesn't link: " + log);
  }
}

GlProgram::~GlProgram() {
  glDeleteProgram(id_);
}

GLuint GlProgram::compile(GLenum stage, const std::string& source) const {
  const GLuint shader = glCreateShader(stage);
  const char* parts[] = {kVersionLine, source.c_str()};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  const std::string log = info_log(shader, glGetShaderiv, glGetShaderInfoLog);
  glDeleteShader(shader);
  throw RenderError("the " + name_ + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                    " shader doesn't compile: " + log);
}

}  // namespace trackpaws
