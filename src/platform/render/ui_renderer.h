#pragma once

// UiRenderer: the widgets drawn over the world.

#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/gl_texture.h"
#include "platform/render/ui_layout.h"

namespace trackpaws {

class Font;
class PlayerNotices;
class Runtime;
class SpriteImage;
class SceneObject;
class UiChoice;
class UiPointer;
struct FontAtlas;

// Draws every shown widget over the world, in pixels from the bottom-left corner: images from
// their sprites (or flat colour), texts, buttons with pressed and disabled looks, toggles and
// sliders (bars when they call nothing), chosen buttons framed, and world texts and
// animals' markers at their place on the screen.
class UiRenderer {
 public:
  // `font` may be null: texts are then not drawn.
  explicit UiRenderer(Font* font);
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  // `pointer`, when given, says which widget is held down.
  void draw(Runtime& runtime, glm::ivec2 size, const UiPointer* pointer);

  // What draws over the widgets (the ads) paints with these, between begin and end.
  void begin(glm::ivec2 size);
  void end();
  void text(const std::string& text, float pixel_size, const ScreenRect& rect, int alignment,
            glm::vec4 color);
  // A rectangle with corners rounded to `radius` pixels.
  void rounded(const ScreenRect& rect, glm::vec4 color, float radius);

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct Look;

  void draw_widget(const ShownWidget& shown, const Look& look, float scale);
  void outline(const UiChoice& choice, glm::vec2 screen, float come_in);
  // Notes when each shown panel appeared, in real seconds; panels no longer shown are forgotten.
  void note_panels(const std::vector<ShownWidget>& shown, double now);
  // The rectangles of the shown panels: images opaque enough to hide what is behind them.
  static std::vector<ScreenRect> panel_rects(const std::vector<ShownWidget>& shown);
  // The world's signs, but those a panel in `panels` would cover.
  void draw_world_texts(Runtime& runtime, glm::vec2 screen, const std::vector<ScreenRect>& panels);
  void draw_notices(const PlayerNotices& notices, glm::vec2 screen);
  void quad(const ScreenRect& rect, glm::vec4 color, const GlTexture* texture = nullptr,
            bool alpha_only = false, glm::vec2 uv_min = {0, 0}, glm::vec2 uv_max = {1, 1});
  void flush();
  const GlTexture& sprite_texture(const SpriteImage& sprite);
  const GlTexture& atlas_texture(const FontAtlas& atlas);

  Font* font_;
  GlProgram program_, flat_;
  GLuint vertex_array_ = 0;
  GLuint buffer_ = 0;
  std::vector<Vertex> vertices_;
  const GlTexture* batch_texture_ = nullptr;
  bool batch_alpha_only_ = false;
  std::unique_ptr<GlTexture> white_, disc_, marker_;
  std::map<const SpriteImage*, std::unique_ptr<GlTexture>> sprites_;
  std::map<const FontAtlas*, std::unique_ptr<GlTexture>> atlases_;
  std::map<const SceneObject*, double> panels_shown_at_;
  bool drawn_before_ = false;
};

}  // namespace trackpaws
