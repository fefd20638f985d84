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

}  // namespace trackpaws
