/*
 * Bakes a fixed set of characters into one alpha atlas per rounded pixel size and lays text out as
 * quads that point into it. Text passes through layout: it is decoded from UTF-8, measured and
 * wrapped with the atlas's advances, then placed line by line from the top. The constructor loads
 * the font data once, and baked() fills the cache `baked_` the first time a size is asked for.
 * Measuring, wrapping and drawing share one sorted list of code points, whose order is also the
 * order of the baked glyphs.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/render/render_error.h"

namespace trackpaws {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 160;  // larger text scales the largest atlas up
constexpr char32_t kMissing = '?';

// Printable ASCII, Latin-1 and the punctuation game texts use.
std::vector<int> wanted_codepoints() {
  // The result must be sorted and free of duplicates, because index_of searches it by halves.
  // 0x00D7 is in both Latin-1 and the extra list, so the duplicate is removed at the end.
  std::vector<int> codepoints;
  for (int c = 32; c < 127; ++c)
    codepoints.push_back(c);
  for (int c = 160; c < 256; ++c)
    codepoints.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x00D7})
    codepoints.push_back(c);
  std::sort(codepoints.begin(), codepoints.end());
  codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
  return codepoints;
}

// Few sizes are baked: exact up to 32 pixels, then in coarser steps.
int baked_size(float pixel_size) {
  // Rounds to the nearest multiple of the step, halves upwards: 51 has step 2 and gives 52, 101
  // has step 4 and gives 100, and 300 is first clamped to 160.
  const int size = std::clamp(static_cast<int>(std::lround(pixel_size)), kMinPixels, kMaxPixels);
  const int step = size <= 32 ? 1 : size <= 64 ? 2 : size <= 128 ? 4 : 8;
  return std::min((size + step / 2) / step * step, kMaxPixels);
}

// Reads the sequence length from the lead byte's high bits, then adds six bits per following byte.
// For C3 A9 the length is 2, the lead keeps its low five bits (3), and 3 << 6 | 0x29 gives 0xE9. A
// stray continuation byte or a sequence cut off by the end of the text becomes '?', and decoding
// resumes at the next byte.
std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out.push_back(kMissing);
      ++i;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}
}  // namespace

// `info` points into `data`, so the bytes must stay unchanged for as long as the face is used.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  std::vector<int> codepoints = wanted_codepoints();
};

struct Font::Baked {
  FontAtlas atlas;
  std::vector<stbtt_packedchar> chars;
  float ascent = 0.0f, descent = 0.0f, line_gap = 0.0f;

  // Position of `c` in both the code point list and `chars`. A character outside the list takes
  // the place of '?', which is always there as part of ASCII.
  int index_of(char32_t c, const std::vector<int>& codepoints) const {
    auto found = std::lower_bound(codepoints.begin(), codepoints.end(), static_cast<int>(c));
    if (found == codepoints.end() || *found != static_cast<int>(c)) {
      found = std::lower_bound(codepoints.begin(), codepoints.end(), static_cast<int>(kMissing));
    }
    return static_cast<int>(found - codepoints.begin());
  }
};

std::optional<std::filesystem::path> Font::find_system_font() {
  // An empty variable counts as unset. A chosen path is returned without looking for the file, so
  // a wrong one shows up as the constructor's RenderError.
  if (const char* chosen = std::getenv("TRACKPAWS_FONT"); chosen && *chosen) return chosen;
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}) {
    if (std::filesystem::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

Font::Font(const std::filesystem::path& file) : face_(std::make_unique<Face>()) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RenderError("can't read the font " + file.string());
  face_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(face_->data.data(), 0);
  if (face_->data.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&face_->info, face_->data.data(), offset)) {
    throw RenderError(file.string() + " is not a TrueType font");
  }
}

// Defined here because Face and Baked are incomplete types in the header, and unique_ptr needs
// them complete to delete them.
Font::~Font() = default;

const FontAtlas& Font::atlas(float pixel_size) {
  return baked(pixel_size).atlas;
}

Font::Baked& Font::baked(float pixel_size) {
  const int size = baked_size(pixel_size);
  // The map holds pointers, so baking further sizes never moves an atlas that an earlier
  // TextLayout still refers to.
  std::unique_ptr<Baked>& baked = baked_[size];
  if (baked) return *baked;
  baked = std::make_unique<Baked>();
  const std::vector<int>& codepoints = face_->codepoints;
  baked->chars.resize(codepoints.size());
  stbtt_pack_range range{};
  // STBTT_POINT_SIZE makes the size mean the em rather than the height from ascent to descent. The
  // metrics below use the matching em scale.
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(size));
  range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
  range.num_chars = static_cast<int>(codepoints.size());
  range.chardata_for_range = baked->chars.data();
  // Start from an estimate of the area the glyphs need and grow until they fit.
  const double area =
      static_cast<double>(codepoints.size()) * (size * 0.75 + 2) * (size * 1.25 + 2);
  // At size 32 the 206 characters need about 225,000 pixels, so the width stops at 512. Only the
  // height grows after that, up to 8192, which ends the loop even if packing failed.
  int width = 64;
  while (static_cast<double>(width) * width < area)
    width *= 2;
  for (int height = width;; height *= 2) {
    baked->atlas.alpha.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              0);
    stbtt_pack_context pack;
    stbtt_PackBegin(&pack, baked->atlas.alpha.data(), width, height, 0, 1, nullptr);
    const bool packed = stbtt_PackFontRanges(&pack, face_->data.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&pack);
    if (packed || height >= 8192) {
      baked->atlas.width = width;
      baked->atlas.height = height;
      break;
    }
  }
  baked->atlas.pixel_size = size;
  int ascent = 0, descent = 0, line_gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &line_gap);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(size));
  baked->ascent = static_cast<float>(ascent) * scale;
  baked->descent = static_cast<float>(descent) * scale;
  baked->line_gap = static_cast<float>(line_gap) * scale;
  return *baked;
}

TextLayout Font::layout(std::string_view text, float pixel_size, const ScreenRect& rect,
                        TextAlignment alignment) {
  TextLayout out;
  // Written as a negation so that NaN is turned away too. The layout returned then has no glyphs
  // and a null atlas.
  if (!(pixel_size > 0.0f) || !std::isfinite(pixel_size)) return out;
  Baked& b = baked(pixel_size);
  out.atlas = &b.atlas;
  // Scale from baked to requested size: 1.01 for text of 101 pixels drawn from the 100-pixel
  // atlas.
  const float k = pixel_size / static_cast<float>(b.atlas.pixel_size);
  const std::vector<int>& codepoints = face_->codepoints;
  auto advance = [&](char32_t c) {
    return b.chars[static_cast<std::size_t>(b.index_of(c, codepoints))].xadvance * k;
  };

  // Lines, wrapped greedily at spaces to the rectangle's width.
  struct Line {
    std::vector<char32_t> chars;
    float width = 0.0f;
  };
  std::vector<Line> lines(1);
  const float wrap_width = rect.size().x;
  std::vector<char32_t> word;
  float word_width = 0.0f;
  // Ends the current word, on a new line if it would pass the width. A word too wide for the
  // rectangle stays whole on its own line and sticks out. An empty word still adds its space, so
  // double spaces within a line survive, while spaces at the start of a line vanish.
  auto place_word = [&] {
    Line& line = lines.back();
    const float space = line.chars.empty() ? 0.0f : advance(' ');
    if (!line.chars.empty() && line.width + space + word_width > wrap_width) {
      lines.push_back({});
    } else if (!line.chars.empty()) {
      line.chars.push_back(' ');
      line.width += space;
    }
    // Goes through lines.back() again, since the push_back above may have moved the lines and left
    // `line` dangling.
    lines.back().chars.insert(lines.back().chars.end(), word.begin(), word.end());
    lines.back().width += word_width;
    word.clear();
    word_width = 0.0f;
  };
  for (char32_t c : decode_utf8(text)) {
    if (c == ' ' || c == '\n') {
      place_word();
      if (c == '\n') lines.push_back({});
      continue;
    }
    word.push_back(c);
    word_width += advance(c);
  }
  // The last word has no space or newline after it to place it.
  place_word();

  // The font's descent is negative, so subtracting it adds to the height. The block leaves out the
  // gap below the last line.
  const float line_height = (b.ascent - b.descent + b.line_gap) * k;
  const float block = line_height * static_cast<float>(lines.size()) - b.line_gap * k;
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
  // With y upwards, a block of 40 centred between 0 and 100 gets its top at 70 and reaches down to
  // 30.
  const float top = row == 0   ? rect.max.y
                    : row == 1 ? (rect.min.y + rect.max.y + block) / 2
                               : rect.min.y + block;
  // Whole pixels keep glyphs of a baked size as sharp as they were baked.
  float baseline = std::round(top - b.ascent * k);
  for (const Line& line : lines) {
    const float left = std::round(column == 0   ? rect.min.x
                                  : column == 1 ? (rect.min.x + rect.max.x - line.width) / 2
                                                : rect.max.x - line.width);
    float x = 0.0f, y = 0.0f;  // in atlas pixels, y downwards from the baseline
    for (char32_t c : line.chars) {
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(b.chars.data(), b.atlas.width, b.atlas.height, b.index_of(c, codepoints),
                          &x, &y, &q, 0);
      // stbtt_GetPackedQuad has already advanced `x`, so skipping the empty quad keeps the gap.
      if (q.x1 <= q.x0) continue;  // a space
      // The quad's y runs downwards and the screen's upwards, so its lower edge y1 gives `min.y`
      // and pairs with t1.
      out.glyphs.push_back({{left + q.x0 * k, baseline - q.y1 * k},
                            {left + q.x1 * k, baseline - q.y0 * k},
                            {q.s0, q.t1},
                            {q.s1, q.t0}});
    }
    baseline -= line_height;
  }
  return out;
}

}  // namespace trackpaws
