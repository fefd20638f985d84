// The sun's shadow map: a depth texture compared in the shaders with filtering, so shadow
// edges are smoothed over the texels round them.
#include "platform/render/shadow_map.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace trackpaws {

namespace {
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_light_matrix;
void main() {
  gl_Position = u_light_matrix * (i_model * vec4(a_position, 1.0));
}
)";

constexpr const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// The map reaches this far beyond the casters on each side, so that its edge texels stay clear.
constexpr float kMargin = 1.0f;  // metres
// Map widths come in steps of this, so the texels keep their size while the casters move a little.
constexpr float kWidthStep = 4.0f;  // metres
// How far towards the sun and away from it the map's depths reach beyond the casters.
constexpr float kReach = 50.0f;  // metres
}  // namespace

ShadowMap::ShadowMap() : depth_("shadow depth", kDepthVertex, kDepthFragment) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  clear();
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ShadowMap::begin(const glm::vec3& sun_direction, const glm::vec3& centre, float radius) {
  const float half = std::ceil((radius + kMargin) / kWidthStep) * kWidthStep;
  const glm::vec3 up =
      std::abs(sun_direction.y) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  // Seen from the world's origin, so that the texels' grid stays put while the casters move
  // and a still shadow stays still; the centre is rounded to whole texels.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), sun_direction, up);
  const float texel = 2.0f * half / static_cast<float>(kSize);
  const glm::vec3 at = view * glm::vec4(centre, 1.0f);
  const glm::vec2 middle = glm::round(glm::vec2(at) / texel) * texel;
  // Anything further than the far side reads as depth 1, in the sun.
  const float depth = half + kReach;
  const glm::mat4 light = glm::ortho(middle.x - half, middle.x + half, middle.y - half,
                                     middle.y + half, -at.z - depth, -at.z + depth) *
                          view;
  const glm::mat4 to_unit =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
  to_map_ = to_unit * light;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kSize, kSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  depth_.set(depth_.uniform("u_light_matrix"), light);
}

void ShadowMap::finish(GLint framebuffer, glm::ivec2 viewport) const {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(0, 0, viewport.x, viewport.y);
}

void ShadowMap::clear() {
  // Every point lands at depth 0, in front of anything the map holds.
  to_map_ = glm::mat4(0.0f);
  to_map_[3] = glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
}

void ShadowMap::bind(GLenum unit) const {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace trackpaws
