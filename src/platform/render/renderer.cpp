/*
 * Sets up one runtime's drawing and runs each frame in the order world, interface, ads, so that
 * later layers cover earlier ones. A context that is too old stops construction, while a missing
 * font only costs the texts.
 */
#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include "platform/core/runtime.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/render_error.h"

namespace trackpaws {

namespace {
// Checked before any GL object is made.
int checked_gl_version() {
  // Epoxy gives ten times the major version plus the minor: 32 is 3.2 and is refused.
  const int version = epoxy_gl_version();
  if (version < 33) {
    throw RenderError("OpenGL 3.3 is needed; this context has " + std::to_string(version / 10) +
                      "." + std::to_string(version % 10));
  }
  return version;
}

std::unique_ptr<Font> system_font(DebugLog& log) {
  // Outside the `try`, so this error reaches the caller. `font_` is initialised before `world_`
  // and `ui_`, which puts the check ahead of both.
  checked_gl_version();
  const auto file = Font::find_system_font();
  if (!file) {
    log.write(
        "No font found (install fonts-dejavu-core or set TRACKPAWS_FONT): texts are not drawn");
    return nullptr;
  }
  try {
    return std::make_unique<Font>(*file);
  } catch (const RenderError& e) {
    log.write(std::string(e.what()) + ": texts are not drawn");
    return nullptr;
  }
}
}  // namespace

Renderer::Renderer(Runtime& runtime)
    : runtime_(runtime), font_(system_font(runtime.log())), ui_(font_.get()) {}

void Renderer::draw(glm::ivec2 size, const UiPointer* pointer) {
  world_.draw(runtime_, size);
  ui_.draw(runtime_, size, pointer);
  draw_ads(ui_, runtime_.state<AdService>(), size);
}

}  // namespace trackpaws
