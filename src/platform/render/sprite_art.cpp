/*
 * Draws the game's small pictures in code and returns them as RGBA bytes. Each shape is a function
 * from a point to its signed distance, and simple shapes are combined into icons, badges and pins.
 * A Painter starts from a fully transparent picture and lays every fill or text over what is
 * already there, so outlines and shadows have to be painted before the things they surround.
 * take() then hands the finished picture over.
 */
#include "platform/render/sprite_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/render/font.h"
#include "platform/ui/sprite_image.h"

namespace trackpaws {

namespace {
using glm::vec2;
// A shape as a signed distance in the picture's unit square (-1 to 1 across the shorter side):
// negative inside.
using Shape = std::function<float(vec2)>;

float circle(vec2 p, vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

float box(vec2 p, vec2 centre, vec2 half, float round = 0.0f) {
  // Shrinking the box by `round` and then taking `round` off the distance rounds the corners
  // without moving the sides. With `half` and `round` both 1 this comes to length(p - centre) - 1,
  // a disc.
  const vec2 d = glm::abs(p - centre) - half + round;
  return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A convex or star-shaped polygon given counter-clockwise; exact outside, close enough inside.
float polygon(vec2 p, const std::vector<vec2>& points) {
  // The size is the distance to the nearest edge, the sign comes from counting crossings.
  // Neighbouring points must differ, as the projection divides by the edge's squared length. An
  // empty list leaves 1e9, which is outside everywhere.
  float distance = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const vec2 a = points[j], b = points[i];
    const vec2 edge = b - a;
    const float t = std::clamp(glm::dot(p - a, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    distance = std::min(distance, glm::length(p - a - edge * t));
    // Counts the edges that cross the point's height to its right; an odd count means inside. The
    // first test also keeps b.y - a.y from being zero in the division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * edge.x)
      inside = !inside;
  }
  return inside ? -distance : distance;
}

// The smaller distance is negative as soon as the point is inside either shape.
float merge(float a, float b) {
  return std::min(a, b);
}
// Negating `b` swaps its inside and outside, so only points in `a` but not in `b` stay negative.
float cut(float a, float b) {
  return std::max(a, -b);
}

// Ten corners 36 degrees apart, starting straight up: even ones lie on the outer radius and odd
// ones on the inner, which gives five tips.
std::vector<vec2> star_points(float outer, float inner) {
  std::vector<vec2> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = 1.5708f + static_cast<float>(i) * 0.6283f;
    points.push_back(vec2(std::cos(angle), std::sin(angle)) * (i % 2 ? inner : outer));
  }
  return points;
}

// The shape of a button's icon.
Shape icon_shape(SpriteIcon icon) {
  switch (icon) {
    case SpriteIcon::Pause:
      return [](vec2 p) {
        return merge(box(p, {-0.3f, 0}, {0.13f, 0.6f}, 0.05f),
                     box(p, {0.3f, 0}, {0.13f, 0.6f}, 0.05f));
      };
    case SpriteIcon::Skip:
      return [](vec2 p) {
        return merge(polygon(p, {{-0.75f, -0.55f}, {0.05f, 0}, {-0.75f, 0.55f}}),
                     polygon(p, {{-0.05f, -0.55f}, {0.75f, 0}, {-0.05f, 0.55f}}));
      };
    case SpriteIcon::Play:
      return [](vec2 p) { return polygon(p, {{-0.45f, -0.65f}, {0.65f, 0}, {-0.45f, 0.65f}}); };
    case SpriteIcon::Camera:
      return [](vec2 p) {
        const float body = merge(box(p, {0, -0.1f}, {0.7f, 0.45f}, 0.1f),
                                 box(p, {0, 0.4f}, {0.25f, 0.15f}, 0.05f));
        return cut(body, circle(p, {0, -0.1f}, 0.28f));
      };
    case SpriteIcon::Retry:
      return [](vec2 p) {
        // The absolute value turns the circle into a band from 0.38 to 0.62. The cut opens its
        // upper right quarter, where the arrowhead goes.
        const float ring =
            cut(std::abs(circle(p, {0, 0}, 0.5f)) - 0.12f, box(p, {0.35f, 0.35f}, {0.35f, 0.35f}));
        return merge(ring, polygon(p, {{0.1f, 0.3f}, {0.5f, 0.75f}, {0.6f, 0.2f}}));
      };
    case SpriteIcon::Home:
      return [](vec2 p) {
        // The door reaches down to -0.76, just past the foot of the walls at -0.75, so no sliver
        // of wall is left under it.
        return merge(polygon(p, {{-0.8f, 0.05f}, {0.8f, 0.05f}, {0, 0.75f}}),
                     cut(box(p, {0, -0.35f}, {0.55f, 0.4f}), box(p, {0, -0.5f}, {0.15f, 0.26f})));
      };
    case SpriteIcon::Back:
      return [](vec2 p) {
        return merge(polygon(p, {{-0.75f, 0}, {-0.1f, -0.6f}, {-0.1f, 0.6f}}),
                     box(p, {0.3f, 0}, {0.45f, 0.18f}));
      };
    case SpriteIcon::Music:
      return [](vec2 p) {
        return merge(
            merge(circle(p, {-0.3f, -0.45f}, 0.25f), box(p, {-0.1f, 0.1f}, {0.06f, 0.55f})),
            polygon(p, {{-0.1f, 0.65f}, {0.5f, 0.35f}, {0.5f, 0.15f}, {-0.1f, 0.45f}}));
      };
    case SpriteIcon::Sound:
      return [](vec2 p) {
        const float speaker =
            merge(box(p, {-0.5f, 0}, {0.15f, 0.22f}),
                  polygon(p, {{-0.4f, -0.22f}, {0.05f, -0.6f}, {0.05f, 0.6f}, {-0.4f, 0.22f}}));
        // The cut takes away everything left of x = 0.1, so only the right-hand arc of the band is
        // left.
        const float waves =
            cut(std::abs(circle(p, {0.05f, 0}, 0.5f)) - 0.07f, box(p, {-0.5f, 0}, {0.6f, 1}));
        return merge(speaker, waves);
      };
    case SpriteIcon::Coin:
      return [](vec2 p) {
        return cut(circle(p, {0, 0}, 0.8f), std::abs(circle(p, {0, 0}, 0.55f)) - 0.06f);
      };
    case SpriteIcon::Star:
      return [](vec2 p) { return polygon(p, star_points(0.9f, 0.38f)); };
    case SpriteIcon::Lock:
      return [](vec2 p) {
        const float shackle =
            cut(std::abs(circle(p, {0, 0.25f}, 0.35f)) - 0.09f, box(p, {0, -0.2f}, {1, 0.4f}));
        return merge(box(p, {0, -0.3f}, {0.55f, 0.4f}, 0.08f), shackle);
      };
    case SpriteIcon::Tile:
    case SpriteIcon::Badge:
      break;
  }
  // An empty function, which throws when called: sprite_picture() has to draw tiles and badges
  // itself.
  return {};
}

struct Rgba {
  float r, g, b, a;
};

// Paints shapes over a picture, smoothing their edges over about a pixel.
class Painter {
 public:
  Painter(int width, int height)
      : picture_{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 0)} {}

  void fill(const Shape& shape, Rgba color, float grow = 0.0f) {
    // The width of one pixel in shape units. A picture of 200 by 100 has a unit of 0.02, so x runs
    // from -2 to 2 and y from -1 to 1.
    const float unit = 2.0f / static_cast<float>(std::min(picture_.width, picture_.height));
    for (int y = 0; y < picture_.height; ++y) {
      for (int x = 0; x < picture_.width; ++x) {
        const vec2 p = (vec2(x, y) + 0.5f - vec2(picture_.width, picture_.height) / 2.0f) * unit;
        // A pixel centre right on the edge is half covered; half a pixel further in it is full,
        // half a pixel further out it is empty. `grow` moves the edge outwards, which is how
        // outlines are made.
        const float coverage = std::clamp(0.5f - (shape(p) - grow) / unit, 0.0f, 1.0f);
        if (coverage > 0.0f) blend(x, y, color, coverage);
      }
    }
  }

  void blend(int x, int y, Rgba color, float coverage) {
    std::uint8_t* px = &picture_.rgba[static_cast<std::size_t>((y * picture_.width + x) * 4)];
    const float a = color.a * coverage;
    const float below = px[3] / 255.0f;
    // Colours are stored without alpha multiplied in, so the mix is divided by the resulting
    // alpha. White at half coverage over an empty pixel stays 255 in colour and gets an alpha of
    // 128, with no dark fringe.
    const float out = a + below * (1.0f - a);
    const float channels[] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
      const float mixed =
          out > 0.0f ? (channels[c] * a + px[c] / 255.0f * below * (1.0f - a)) / out : 0.0f;
      px[c] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
    }
    px[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
  }

  // Text centred on the picture, from the font's atlas, over a dark shadow.
  void text(Font& font, std::string_view text, float pixel_size, Rgba color) {
    const ScreenRect whole{vec2(0.0f), vec2(picture_.width, picture_.height)};
    const TextLayout layout = font.layout(text, pixel_size, whole, TextAlignment::MiddleCenter);
    // The shadow falls to the right and down, as rows run from the bottom: 2 pixels for text of
    // 32, and at least 1. All shadows go first, so that none darkens a neighbouring letter.
    const float offset = std::max(1.0f, pixel_size / 16.0f);
    for (const GlyphQuad& glyph : layout.glyphs)
      paint_glyph(*layout.atlas, glyph, vec2(offset, -offset), {0, 0, 0, 0.6f * color.a});
    for (const GlyphQuad& glyph : layout.glyphs)
      paint_glyph(*layout.atlas, glyph, vec2(0.0f), color);
  }

  // Must be the last call: the bytes move out while width and height stay, so painting afterwards
  // would write into an empty vector.
  Picture take() { return std::move(picture_); }

 private:
  void paint_glyph(const FontAtlas& atlas, const GlyphQuad& glyph, vec2 shift, Rgba color) {
    const vec2 size = glyph.max - glyph.min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    for (int y = std::max(0, static_cast<int>(glyph.min.y + shift.y));
         y < std::min(picture_.height, static_cast<int>(std::ceil(glyph.max.y + shift.y))); ++y) {
      for (int x = std::max(0, static_cast<int>(glyph.min.x + shift.x));
           x < std::min(picture_.width, static_cast<int>(std::ceil(glyph.max.x + shift.x))); ++x) {
        // Takes the pixel's centre back through the shift to a fraction of the quad, then to the
        // nearest atlas texel. Pixels on the quad's rim can fall slightly outside 0 to 1, so the
        // texel is clamped to the atlas.
        const vec2 f = (vec2(x, y) + 0.5f - shift - glyph.min) / size;
        const vec2 uv = glyph.uv_min + f * (glyph.uv_max - glyph.uv_min);
        const int u = std::clamp(static_cast<int>(uv.x * atlas.width), 0, atlas.width - 1);
        const int v = std::clamp(static_cast<int>(uv.y * atlas.height), 0, atlas.height - 1);
        const float alpha = atlas.alpha[static_cast<std::size_t>(v * atlas.width + u)] / 255.0f;
        if (alpha > 0.0f) blend(x, y, color, alpha);
      }
    }
  }

  Picture picture_;
};

const char* ordinal_suffix(int place) {
  return place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
}

Rgba medal(int place) {
  switch (place) {
    case 1:
      return {0.96f, 0.76f, 0.2f, 1};
    case 2:
      return {0.75f, 0.78f, 0.82f, 1};
    case 3:
      return {0.8f, 0.5f, 0.25f, 1};
    default:
      return {0.3f, 0.45f, 0.8f, 1};
  }
}
}  // namespace

Picture round_picture(int size, float corner) {
  Painter painter(size, size);
  painter.fill(
      [corner](vec2 p) {
        // The clamp keeps the radius within the half-size of 1; 0 gives a plain square.
        return box(p, {0, 0}, {1, 1}, std::clamp(corner, 0.0f, 1.0f));
      },
      {1, 1, 1, 1});
  return painter.take();
}

Picture marker_picture(int width) {
  // At 64 pixels wide the picture is 80 high, so y runs from -1.25 to 1.25 and the pin's tip at
  // -1.2 just fits.
  Painter painter(width, width * 5 / 4);
  const Shape pin = [](vec2 p) {
    return merge(circle(p, {0, 0.4f}, 0.72f),
                 polygon(p, {{-0.62f, 0.05f}, {0, -1.2f}, {0.62f, 0.05f}}));
  };
  painter.fill(pin, {0, 0, 0, 0.7f}, 0.12f);
  painter.fill(pin, {1, 1, 1, 1});
  painter.fill([](vec2 p) { return circle(p, {0, 0.4f}, 0.3f); }, {0.1f, 0.1f, 0.1f, 0.55f});
  return painter.take();
}

Picture sprite_picture(const SpriteImage& sprite, Font* font) {
  const int width = std::clamp(static_cast<int>(std::lround(sprite.size.x)), 8, 256);
  const int height = std::clamp(static_cast<int>(std::lround(sprite.size.y)), 8, 256);
  const std::size_t bytes =
      static_cast<std::size_t>(sprite.size.x) * static_cast<std::size_t>(sprite.size.y) * 4;
  // Pixels are used only when their count fits the size exactly, and then at that size, without
  // the limits of 8 to 256 that drawn art has. Otherwise the sprite is drawn as if it had none.
  if (!sprite.pixels.empty() && sprite.pixels.size() == bytes) {
    return {static_cast<int>(sprite.size.x), static_cast<int>(sprite.size.y), sprite.pixels};
  }
  Painter painter(width, height);
  const Rgba own{sprite.color.r, sprite.color.g, sprite.color.b, sprite.color.a};
  const Rgba outline{0.0f, 0.0f, 0.0f, 0.45f * own.a};
  // Half the picture's sides in shape units, so that a tile reaches its borders: 200 by 100 gives
  // 2 and 1, and corners of 12.5 pixels.
  const float aspect_x = static_cast<float>(width) / static_cast<float>(std::min(width, height));
  const float aspect_y = static_cast<float>(height) / static_cast<float>(std::min(width, height));
  if (sprite.icon == SpriteIcon::Badge) {
    const int place = sprite.place;
    // Pure white stands for no colour chosen; the slightest tint is used instead of the medal
    // colour.
    const bool white = own.r == 1.0f && own.g == 1.0f && own.b == 1.0f;
    const Shape disc = [](vec2 p) { return circle(p, {0, 0}, 0.92f); };
    painter.fill(disc, outline, 0.05f);
    painter.fill(disc, white ? medal(place) : own);
    painter.fill(
        [](vec2 p) {
          // A thin band from 0.75 to 0.81, inside the disc's edge at 0.92.
          return std::abs(circle(p, {0, 0}, 0.78f)) - 0.03f;
        },
        {1, 1, 1, 0.5f});
    if (font) {
      const std::string text = std::to_string(place) + ordinal_suffix(place);
      painter.text(*font, text, 0.42f * static_cast<float>(std::min(width, height)), {1, 1, 1, 1});
    }
  } else if (sprite.icon != SpriteIcon::Tile) {
    const Shape icon = icon_shape(sprite.icon);
    painter.fill(icon, outline, 0.08f);
    painter.fill(icon, own);
  } else {
    painter.fill([=](vec2 p) { return box(p, {0, 0}, {aspect_x, aspect_y}, 0.25f); }, own);
  }
  return painter.take();
}

}  // namespace trackpaws
