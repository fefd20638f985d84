#pragma once

// Shader text shared by the world's and the interface's programs.

namespace trackpaws {

// A fragment shader that shows the colour its vertices leave, for everything whose light or
// look is worked out at the vertices: the world's shapes, and flat quads of the interface, which
// thus read no texel (the software renderer pays for every sample).
inline constexpr const char* kVertexColorFragment = R"(
precision mediump float;
in vec4 v_color;
out vec4 frag_color;
void main() {
  frag_color = v_color;
}
)";

// Light to what the screen shows: a filmic curve that rolls bright light off instead of clipping
// it, with the display's gamma folded in (world_renderer.cpp has its C++ twin). It opens with the
// precision line, which in GLSL ES comes before any function: a shader begins with it.
inline constexpr const char* kToDisplay = R"(
precision highp float;
vec3 to_display(vec3 light) {
  vec3 x = max(light - 0.004, 0.0);
  return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}
)";

}  // namespace trackpaws
