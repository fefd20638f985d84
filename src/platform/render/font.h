#pragma once

// Fonts: glyph atlases and laid-out text.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/ui_element.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

// The glyphs of one pixel size packed into one alpha texture; rows from the top, as the texture
// coordinates of its glyphs count them.
struct FontAtlas {
  int pixel_size = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;
};

// One glyph of laid-out text: where it goes on the screen (pixels from the bottom-left) and
// where it is in its atlas (the texture coordinates at the `min` and `max` corners).
struct GlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 uv_min{0.0f}, uv_max{0.0f};
};

struct TextLayout {
  const FontAtlas* atlas = nullptr;
  std::vector<GlyphQuad> glyphs;
};

// A TrueType font drawn from atlases baked on demand, one per pixel size, for Latin text.
class Font {
 public:
  // $TRACKPAWS_FONT, else the first of the usual system fonts (DejaVu Sans Bold, DejaVu Sans,
  // Liberation Sans) that exists.
  static std::optional<std::filesystem::path> find_system_font();

  // Throws RenderError when the file can't be read as a font.
  explicit Font(const std::filesystem::path& file);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // `text` at `pixel_size` (an em, as UI font sizes are given) in `rect`: wrapped at spaces to
  // the rectangle's width, lines split at '\n', and placed by `alignment`. Characters the font
  // lacks show as '?'.
  TextLayout layout(std::string_view text, float pixel_size, const ScreenRect& rect,
                    TextAlignment alignment);
  // The atlas of the nearest size baked (sizes are rounded so that few are baked); it lives as
  // long as the font.
  const FontAtlas& atlas(float pixel_size);

 private:
  struct Face;
  struct Baked;

  Baked& baked(float pixel_size);

  std::unique_ptr<Face> face_;
  std::map<int, std::unique_ptr<Baked>> baked_;
};

}  // namespace trackpaws
