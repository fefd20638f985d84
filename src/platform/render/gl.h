#pragma once

// OpenGL for the renderer: 3.3 core on the desktop through libepoxy, or WebGL 2 (OpenGL ES 3.0)
// in a browser. Shaders are written once; the version line of the target goes before each
// (kShaderVersionLine).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace trackpaws {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr int kGlVersionNeeded = 30;
inline constexpr const char* kGlName = "OpenGL ES";
#else
inline constexpr const char* kShaderVersionLine = "#version 330 core\n";
inline constexpr int kGlVersionNeeded = 33;
inline constexpr const char* kGlName = "OpenGL";
#endif

// The current context's version as major * 10 + minor (33 for 3.3).
int gl_version();

}  // namespace trackpaws
