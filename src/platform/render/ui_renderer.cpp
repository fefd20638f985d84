#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/runtime.h"
#include "platform/render/font.h"
#include "platform/render/shader_text.h"
#include "platform/render/sprite_art.h"
#include "platform/render/ui_pointer.h"
#include "platform/render/world_markers.h"
#include "platform/ui/ui_choice.h"
#include "platform/ui/widgets.h"
#include "platform/view/camera.h"

namespace trackpaws {

namespace {
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alpha_only;
out vec4 frag_color;
void main() {
  vec4 texel = texture(u_texture, v_uv);
  frag_color = u_alpha_only == 1 ? vec4(v_color.rgb, v_color.a * texel.r) : v_color * texel;
}
)";

glm::vec4 rgba(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

std::unique_ptr<GlTexture> texture_of(const Picture& picture) {
  return std::make_unique<GlTexture>(picture.width, picture.height, 4, picture.rgba.data());
}

// How many screen pixels one layout pixel of the widget's canvas covers.
float canvas_scale(const SceneObject& object, glm::vec2 screen) {
  // The search starts at the object itself, so the nearest canvas up the chain decides; without
  // one, layout pixels count as screen pixels.
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (const Canvas* canvas = at->get_component<Canvas>()) return canvas->scale_factor(screen);
  }
  return 1.0f;
}

// Images at least this opaque are panels, which hide signs in the world behind them.
constexpr float kPanelOpacity = 0.25f;

ScreenRect inset(const ScreenRect& r, float by) {
  return {r.min + by, r.max - by};
}

// A held button and everything drawn with it shrink this much toward the group's centre.
constexpr float kPressedScale = 0.93f;

bool fills_parent(const UiElement& element) {
  return element.anchorMin == glm::vec2(0.0f) && element.anchorMax == glm::vec2(1.0f) &&
         element.size == glm::vec2(0.0f) && element.offset == glm::vec2(0.0f);
}

// What moves with a held button: the widget, or the widget it fills (a face filling its button,
// with the label beside it), climbing while each fills the one above.
const UiElement& pressed_group(const UiElement& button) {
  const UiElement* group = &button;
  while (fills_parent(*group) && group->object().parent()) {
    const UiElement* above = group->object().parent()->get_component<UiElement>();
    if (!above) break;
    group = above;
  }
  return *group;
}

bool within(const SceneObject& object, const SceneObject& group) {
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (at == &group) return true;
  }
  return false;
}

// The choice an object's widgets are drawn for, when it is the stored one; nullptr otherwise.
const UiChoice* chosen_choice(const SceneObject& object, Preferences& preferences) {
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (const UiChoice* choice = at->get_component<UiChoice>())
      return choice->chosen(preferences) ? choice : nullptr;
  }
  return nullptr;
}

// A panel is what a canvas holds directly: it comes in as one when shown.
const SceneObject* panel_of(const SceneObject& object) {
  const SceneObject* at = &object;
  while (at->parent() && !at->parent()->get_component<Canvas>())
    at = at->parent();
  return at;
}

// A panel fades in and rises into place over this many real seconds, paused game or not.
constexpr double kEntranceSeconds = 0.2;
// How far below its place a panel starts, in layout pixels.
constexpr float kEntranceRise = 24.0f;

// 0 when the panel appears, 1 once in: fast at first, easing into place.
float entrance(double shown_for) {
  const float t = static_cast<float>(std::clamp(shown_for / kEntranceSeconds, 0.0, 1.0));
  return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

ScreenRect moved(const ScreenRect& r, glm::vec2 by) {
  return {r.min + by, r.max + by};
}

ScreenRect shrunk(const ScreenRect& r, glm::vec2 centre, float by) {
  return {centre + (r.min - centre) * by, centre + (r.max - centre) * by};
}
}  // namespace

// How a widget's object is shown: held down, not interactable, and how far its panel has come in.
struct UiRenderer::Look {
  bool pressed = false;
  bool disabled = false;
  float opacity = 1.0f;

  glm::vec4 apply(glm::vec4 color) const {
    if (disabled) color = {glm::vec3(color) * 0.78f, color.a * 0.5f};
    if (pressed) color = {glm::vec3(color) * 0.72f, color.a};
    return {glm::vec3(color), color.a * opacity};
  }
};

UiRenderer::UiRenderer(Font* font)
    : font_(font),
      program_("UI", kUiVertex, kUiFragment),
      flat_("flat UI", kUiVertex, kVertexColorFragment) {
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = std::make_unique<GlTexture>(1, 1, 4, white);
  disc_ = texture_of(round_picture(64, 1.0f));
  marker_ = texture_of(marker_picture(64));
}

UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
}

void UiRenderer::begin(glm::ivec2 size) {
  glViewport(0, 0, size.x, size.y);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that the target's alpha adds up as coverage: 0.5 drawn over 1
  // stays 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to their program, and flush() may pick either one for a batch, so both get the
  // screen size.
  flat_.use();
  flat_.set(flat_.uniform("u_screen"), glm::vec2(size));
  program_.use();
  program_.set(program_.uniform("u_screen"), glm::vec2(size));
  program_.set(program_.uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
}

// The last batch is still waiting in the list, so it is flushed before blending goes off.
void UiRenderer::end() {
  flush();
  glDisable(GL_BLEND);
}

void UiRenderer::draw(Runtime& runtime, glm::ivec2 size, const UiPointer* pointer) {
  const glm::vec2 screen(size);
  begin(size);
  const std::vector<ShownWidget> shown = shown_widgets(runtime, screen);
  draw_world_texts(runtime, screen, panel_rects(shown));
  for (const WorldMarker& marker : world_markers(runtime, screen))
    quad(marker.rect, rgba(marker.color), marker_.get());
  const UiElement* held = pointer ? pointer->pressed(shown) : nullptr;
  const UiElement* group = held ? &pressed_group(*held) : nullptr;
  const glm::vec2 centre = group ? group->screen_rect(screen).centre() : glm::vec2(0.0f);
  note_panels(shown, runtime.clock().unscaled_time);
  std::set<const UiChoice*> outlined;
  for (const ShownWidget& item : shown) {
    Look look;
    const SceneObject& object = item.widget->object();
    const float scale = canvas_scale(object, screen);
    const float come_in =
        entrance(runtime.clock().unscaled_time - panels_shown_at_.at(panel_of(object)));
    const ShownWidget placed{item.widget,
                             moved(item.rect, {0.0f, -(1.0f - come_in) * kEntranceRise * scale})};
    const UiChoice* choice = chosen_choice(object, runtime.preferences());
    if (choice && outlined.insert(choice).second) outline(*choice, screen, come_in);
    if (const auto* button = object.get_component<UiButton>()) {
      look = {held == button, !button->interactable};
    } else if (const auto* toggle = object.get_component<UiToggle>()) {
      look = {held == toggle, !toggle->interactable};
    }
    look.opacity = come_in;
    if (group && within(object, group->object())) {
      look.pressed = true;
      draw_widget({item.widget, shrunk(placed.rect, centre, kPressedScale)}, look,
                  scale * kPressedScale);
    } else {
      draw_widget(placed, look, scale);
    }
  }
  draw_notices(runtime.notices(), screen);
  end();
}

// A bright frame around the chosen button, under its face.
void UiRenderer::outline(const UiChoice& choice, glm::vec2 screen, float come_in) {
  const auto* element = choice.object().get_component<UiElement>();
  if (!element) return;
  const float scale = canvas_scale(choice.object(), screen);
  const float width = 8.0f * scale;
  const ScreenRect r = moved(inset(element->screen_rect(screen), -width),
                             {0.0f, -(1.0f - come_in) * kEntranceRise * scale});
  rounded(r, {1.0f, 0.86f, 0.3f, come_in}, 2.0f * width);
}

void UiRenderer::note_panels(const std::vector<ShownWidget>& shown, double now) {
  // What shows on the first frame drawn is simply there; later arrivals come in.
  const double arrival = drawn_before_ ? now : now - kEntranceSeconds;
  std::map<const SceneObject*, double> shown_at;
  for (const ShownWidget& item : shown) {
    const SceneObject* panel = panel_of(item.widget->object());
    const auto before = panels_shown_at_.find(panel);
    shown_at.emplace(panel, before != panels_shown_at_.end() ? before->second : arrival);
  }
  panels_shown_at_ = std::move(shown_at);
  drawn_before_ = true;
}

// The player's notices over everything, at the top of the screen: the latest few, each wrapped
// to the width, on a dark band so they read over any scene.
void UiRenderer::draw_notices(const PlayerNotices& notices, glm::vec2 screen) {
  constexpr std::size_t kShown = 3;
  const std::vector<std::string>& all = notices.all();
  if (all.empty()) return;
  std::string shown;
  // The size is compared first because an unsigned subtraction would wrap for a short list. With
  // five notices the loop starts at index 2 and joins the last three, oldest first.
  for (std::size_t i = all.size() > kShown ? all.size() - kShown : 0; i < all.size(); ++i)
    shown += (shown.empty() ? "" : "\n") + all[i];
  // 18 pixels on a screen 720 high, in proportion elsewhere, but not under 12, which is reached at
  // a height of 480.
  const float pixels = std::max(12.0f, 18.0f * screen.y / 720.0f);
  const float margin = pixels;
  const auto lines = static_cast<float>(std::min(all.size(), kShown));
  // The band's height goes by the number of notices, 2.6 text heights for each and one more: two
  // notices at 18 pixels make it 111.6 pixels high.
  const ScreenRect band{{margin, screen.y - margin - 2.6f * pixels * lines - pixels},
                        {screen.x - margin, screen.y - margin}};
  rounded(band, {0.08f, 0.06f, 0.05f, 0.85f}, pixels * 0.5f);
  const ScreenRect inside{band.min + glm::vec2(pixels * 0.6f), band.max - glm::vec2(pixels * 0.6f)};
  text(shown, pixels, inside, static_cast<int>(TextAlignment::UpperLeft),
       {1.0f, 0.85f, 0.4f, 1.0f});
}

void UiRenderer::draw_widget(const ShownWidget& shown, const Look& look, float scale) {
  const ScreenRect& r = shown.rect;
  const SceneObject& object = shown.widget->object();
  if (const auto* image = dynamic_cast<const UiImage*>(shown.widget)) {
    const glm::vec4 color = look.apply(rgba(image->color));
    if (image->sprite) {
      quad(r, color, &sprite_texture(*image->sprite));
    } else {
      quad(r, color);
    }
  } else if (const auto* label = dynamic_cast<const UiText*>(shown.widget)) {
    text(label->text, static_cast<float>(label->fontSize) * scale, r,
         static_cast<int>(label->alignment), look.apply(rgba(label->color)));
  } else if (dynamic_cast<const UiButton*>(shown.widget)) {
    // A button with an image of its own looks like that image; a bare one gets a plain face.
    if (object.get_component<UiImage>()) return;
    const float radius = 12.0f * scale;
    rounded(r, look.apply({0.15f, 0.15f, 0.2f, 0.9f}), radius);
    rounded(inset(r, std::max(2.0f, 3.0f * scale)), look.apply({0.96f, 0.96f, 0.98f, 1.0f}),
            radius);
  } else if (const auto* toggle = dynamic_cast<const UiToggle*>(shown.widget)) {
    // A switch at the left of the rectangle: the knob sits right and the track is green when on.
    const float h = r.size().y;
    const ScreenRect track{r.min, {r.min.x + std::min(r.size().x, 2.0f * h), r.max.y}};
    rounded(track,
            look.apply(toggle->isOn ? glm::vec4(0.25f, 0.75f, 0.35f, 1)
                                    : glm::vec4(0.55f, 0.55f, 0.6f, 1)),
            h / 2);
    const float knob_x = toggle->isOn ? track.max.x - h : track.min.x;
    quad(inset({{knob_x, r.min.y}, {knob_x + h, r.max.y}}, 0.12f * h), look.apply({1, 1, 1, 1}),
         disc_.get());
  } else if (const auto* slider = dynamic_cast<const UiSlider*>(shown.widget)) {
    const float h = r.size().y;
    const float mid = (r.min.y + r.max.y) / 2;
    const float x = r.min.x + slider->normalized_value() * r.size().x;
    if (is_gauge(*slider)) {
      // A bar filled to its value, with no knob to tempt a finger.
      const ScreenRect bar{{r.min.x, mid - 0.35f * h}, {r.max.x, mid + 0.35f * h}};
      rounded(bar, look.apply({0.16f, 0.18f, 0.22f, 0.95f}), h);
      if (x > bar.min.x)
        rounded({bar.min, {x, bar.max.y}}, look.apply({0.98f, 0.76f, 0.25f, 1.0f}), h);
    } else {
      const ScreenRect track{{r.min.x, mid - 0.15f * h}, {r.max.x, mid + 0.15f * h}};
      rounded(track, look.apply({0.3f, 0.3f, 0.35f, 0.9f}), h);
      rounded({track.min, {x, track.max.y}}, look.apply({0.3f, 0.6f, 1.0f, 1.0f}), h);
      quad({{x - h / 2, r.min.y}, {x + h / 2, r.max.y}}, look.apply({1, 1, 1, 1}), disc_.get());
    }
  }
}

std::vector<ScreenRect> UiRenderer::panel_rects(const std::vector<ShownWidget>& shown) {
  std::vector<ScreenRect> panels;
  for (const ShownWidget& item : shown) {
    const auto* image = dynamic_cast<const UiImage*>(item.widget);
    if (image && image->color.a >= kPanelOpacity) panels.push_back(item.rect);
  }
  return panels;
}

void UiRenderer::draw_world_texts(Runtime& runtime, glm::vec2 screen,
                                  const std::vector<ScreenRect>& panels) {
  const Camera* camera = active_camera(runtime);
  if (!camera) return;
  const glm::mat4 to_clip = camera->projection_matrix(screen.x / screen.y) * camera->view_matrix();
  const float pixels_per_unit =
      screen.y / (2.0f * std::tan(glm::radians(camera->field_of_view()) / 2));
  for (const WorldText* label : runtime.scenes().find_components<WorldText>()) {
    if (!label->is_active_and_enabled() || label->text.empty()) continue;
    const glm::vec4 clip = to_clip * glm::vec4(label->object().position(), 1.0f);
    if (clip.w <= camera->nearClip) continue;  // behind the camera
    const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    // A world text `size` tall appears as big as an object of that height there would.
    const float pixels = label->size * pixels_per_unit / clip.w;
    if (pixels < 2.0f) continue;
    const ScreenRect around{at - glm::vec2(screen.x, pixels), at + glm::vec2(screen.x, pixels)};
    if (!font_) continue;
    const TextLayout layout =
        font_->layout(label->text, pixels, around, TextAlignment::MiddleCenter);
    if (!layout.atlas || layout.glyphs.empty()) continue;
    ScreenRect inked{layout.glyphs.front().min, layout.glyphs.front().max};
    for (const GlyphQuad& glyph : layout.glyphs)
      inked = {glm::min(inked.min, glyph.min), glm::max(inked.max, glyph.max)};
    // A sign in the world is behind the interface: where a panel would cover any of it, it is
    // not shown, rather than showing through the panel or cut by its edge.
    const bool covered = std::any_of(panels.begin(), panels.end(), [&](const ScreenRect& panel) {
      return inked.min.x < panel.max.x && panel.min.x < inked.max.x && inked.min.y < panel.max.y &&
             panel.min.y < inked.max.y;
    });
    if (covered) continue;
    const GlTexture& atlas = atlas_texture(*layout.atlas);
    for (const GlyphQuad& glyph : layout.glyphs)
      quad({glyph.min, glyph.max}, rgba(label->color), &atlas, true, glyph.uv_min, glyph.uv_max);
  }
}

void UiRenderer::text(const std::string& text, float pixel_size, const ScreenRect& rect,
                      int alignment, glm::vec4 color) {
  if (!font_ || text.empty()) return;
  const TextLayout layout =
      font_->layout(text, pixel_size, rect, static_cast<TextAlignment>(alignment));
  // A layout may come back without an atlas; there is then nothing to draw from.
  if (!layout.atlas) return;
  const GlTexture& atlas = atlas_texture(*layout.atlas);
  for (const GlyphQuad& glyph : layout.glyphs)
    quad({glyph.min, glyph.max}, color, &atlas, true, glyph.uv_min, glyph.uv_max);
}

void UiRenderer::rounded(const ScreenRect& r, glm::vec4 color, float radius) {
  // At most half the shorter side, so that opposite corners never cross: a bar 10 high asked for
  // 20 gets 5. As no slices overlap, a translucent colour is blended once per pixel.
  radius = std::min({radius, r.size().x / 2, r.size().y / 2});
  // Nine slices of the disc: its quarters make the corners, its middle texel the edges; the
  // middle is flat, drawn first as the slices do not overlap.
  const float xs[] = {r.min.x, r.min.x + radius, r.max.x - radius, r.max.x};
  const float ys[] = {r.min.y, r.min.y + radius, r.max.y - radius, r.max.y};
  // The two middle entries are equal, so edge slices stretch a single line of the disc. The same
  // table serves both axes.
  const float us[] = {0.0f, 0.5f, 0.5f, 1.0f};
  quad({{xs[1], ys[1]}, {xs[2], ys[2]}}, color);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) continue;
      quad({{xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}}, color, disc_.get(), false,
           {us[column], us[row]}, {us[column + 1], us[row + 1]});
    }
  }
}

void UiRenderer::quad(const ScreenRect& r, glm::vec4 color, const GlTexture* texture,
                      bool alpha_only, glm::vec2 uv_min, glm::vec2 uv_max) {
  if (color.a <= 0.0f) return;
  if (!texture) texture = white_.get();
  // The flush must come before the fields change, since it draws the waiting vertices with the old
  // texture and mode.
  if (texture != batch_texture_ || alpha_only != batch_alpha_only_) {
    flush();
    batch_texture_ = texture;
    batch_alpha_only_ = alpha_only;
  }
  const Vertex a{r.min, uv_min, color};
  const Vertex b{{r.max.x, r.min.y}, {uv_max.x, uv_min.y}, color};
  const Vertex c{r.max, uv_max, color};
  const Vertex d{{r.min.x, r.max.y}, {uv_min.x, uv_max.y}, color};
  // Two triangles sharing the diagonal from the lower left to the upper right corner.
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiRenderer::flush() {
  // The list is empty at the first quad of a frame, when quad() may flush merely because the
  // texture differs from the last one used.
  if (vertices_.empty() || !batch_texture_) return;
  if (batch_texture_ == white_.get()) {
    flat_.use();
  } else {
    program_.use();
    batch_texture_->bind();
    program_.set(program_.uniform("u_alpha_only"), batch_alpha_only_ ? 1 : 0);
  }
  // Each batch replaces the buffer's whole store, so draws already issued keep the data they were
  // given.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

const GlTexture& UiRenderer::sprite_texture(const SpriteImage& sprite) {
  // Indexing adds an empty entry for a sprite not seen before, filled in place through the
  // reference. The key is the sprite's address, and its picture is painted once.
  std::unique_ptr<GlTexture>& texture = sprites_[&sprite];
  if (!texture) texture = texture_of(sprite_picture(sprite, font_));
  return *texture;
}

// Uploads an atlas on first use and keeps that texture for later calls, so the atlas's pixels must
// be final by then.
const GlTexture& UiRenderer::atlas_texture(const FontAtlas& atlas) {
  std::unique_ptr<GlTexture>& texture = atlases_[&atlas];
  if (!texture)
    texture = std::make_unique<GlTexture>(atlas.width, atlas.height, 1, atlas.alpha.data());
  return *texture;
}

}  // namespace trackpaws
