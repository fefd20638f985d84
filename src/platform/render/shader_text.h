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

// Light at a vertex, as the world's shapes and the crowd and flags take it: the sky's and the
// ground's ambient by how the surface faces, a fill light and the sun, then the haze towards the
// eye. It comes after the tone curve, whose precision line opens a shader.
inline constexpr const char* kVertexLight = R"(
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform vec3 u_light_direction[2];  // the sun, the fill
uniform vec3 u_light_color[2];
uniform vec3 u_eye;
uniform vec3 u_haze_color;
uniform float u_haze_falloff;
vec3 ambient_and_fill(vec3 n) {
  vec3 shade = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5);
  return shade + u_light_color[1] * max(dot(n, -u_light_direction[1]), 0.0);
}
vec3 sunlight(vec3 n) {
  return u_light_color[0] * max(dot(n, -u_light_direction[0]), 0.0);
}
// How much of a point's own colour shows through the haze between it and the eye.
float clearness(vec3 world) {
  vec3 away = world - u_eye;
  return exp2(dot(away, away) * u_haze_falloff);
}
)";

}  // namespace trackpaws
