/*
 * Reports the context's version as one number, parsed from the version string in a browser and
 * asked of libepoxy elsewhere.
 */
#include "platform/render/gl.h"

#include <cstdio>

namespace trackpaws {

int gl_version() {
#ifdef __EMSCRIPTEN__
  // "OpenGL ES 3.0 (WebGL 2.0 ...)"
  int major = 0, minor = 0;
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // An absent or unreadable string gives 0.
  if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace trackpaws
