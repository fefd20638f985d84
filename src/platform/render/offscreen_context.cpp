/*
 * Sets up EGL without any surface and gives GL a colour and a depth renderbuffer to draw into. The
 * constructor goes from display to context to framebuffer, each step needing the one before, and
 * leaves the context current and the framebuffer bound. read() relies on both, as it hands over
 * nothing but the size. The destructor takes things down in reverse, up to the display. EGL
 * failures are reported through fail as a RenderError.
 */
#include "platform/render/offscreen_context.h"

#include <cstdio>
#include <string>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/render/render_error.h"
#include "platform/render/screenshot.h"

namespace trackpaws {

namespace {
// Never returns, so callers need no path of their own after it. A code such as 0x3005 takes six
// characters, well within the buffer.
[[noreturn]] void fail(const std::string& what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  throw RenderError("no offscreen OpenGL 3.3: " + what + " (EGL error " + code +
                    "; scripts/setup installs libegl-mesa0 and libgl1-mesa-dri)");
}

EGLContext make_context(EGLDisplay display) {
  // EGL starts out bound to OpenGL ES, so this has to come before the context is created, or the
  // desktop profile attributes wouldn't apply.
  if (!eglBindAPI(EGL_OPENGL_API)) fail("EGL can't bind desktop OpenGL");
  const EGLint config_wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, config_wanted, &config, 1, &configs);
  const EGLint context_wanted[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  // `configs` stays 0 when nothing matches. That can happen here, as EGL looks for window support
  // unless told otherwise; the context is then made without a config, which works because no
  // surface is ever attached.
  EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                        EGL_NO_CONTEXT, context_wanted);
  if (context == EGL_NO_CONTEXT) fail("EGL made no OpenGL 3.3 core context");
  return context;
}
}  // namespace

OffscreenContext::OffscreenContext(glm::ivec2 size) : size_(size) {
  if (!epoxy_has_egl()) fail("libEGL isn't there");
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    fail("EGL has no surfaceless display");
  }
  display_ = display;
  // A constructor that throws doesn't run its destructor, so from here on each failure has to undo
  // the earlier steps itself.
  try {
    context_ = make_context(display);
  } catch (...) {
    eglTerminate(display);
    throw;
  }
  // No GL call may come before this: the framebuffer functions below act on the current context.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    eglDestroyContext(display, context_);
    eglTerminate(display);
    fail("EGL can't make the context current");
  }
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(2, renderbuffers_);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            renderbuffers_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            renderbuffers_[1]);
}

OffscreenContext::~OffscreenContext() {
  // The GL objects go first, while their context can still be used; this context must be the
  // current one, or the ids would be looked up in another. Releasing it before it is destroyed
  // lets EGL free it at once.
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(2, renderbuffers_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  // The display stays initialised: Mesa hands the same one to the next context, and
  // terminating it would unload the driver with allocations of its own it never frees.
}

Picture OffscreenContext::read() const {
  glFinish();
  return read_pixels(size_);
}

}  // namespace trackpaws
