#pragma once

// Sprite pictures drawn in code: tiles, markers and icons.

#include <cstdint>
#include <vector>

namespace trackpaws {

class Font;
class SpriteImage;

// RGBA bytes, rows from the bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A white square `size` pixels across with corners rounded by `corner` of its half-size (1 makes
// a disc), for drawing widgets that have no sprite.
Picture round_picture(int size, float corner);

// A white map pin `width` pixels across and a quarter taller, its tip at the bottom, with a dark
// outline and eye: the marker drawn over an animal.
Picture marker_picture(int width);

// What a sprite shows: its own pixels when it has them; else its icon drawn in code at its size,
// as the game ships no image files: a medal badge with its place's ordinal, a button's icon, or
// a rounded tile. Drawn art is in the sprite's colour (badges in medal colours while that is
// white); `font` may be null, and badges are then left blank.
Picture sprite_picture(const SpriteImage& sprite, Font* font);

}  // namespace trackpaws
