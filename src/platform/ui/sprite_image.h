#pragma once

// The sprite resource: a picture or a drawn tile, badge or icon.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/core/field_codec.h"
#include "platform/core/resource.h"

namespace trackpaws {

// What a sprite without pixels of its own shows: a rounded tile, a medal badge with a place, or
// a button's icon.
enum class SpriteIcon {
  Tile,
  Badge,
  Pause,
  Skip,
  Play,
  Camera,
  Retry,
  Home,
  Back,
  Music,
  Sound,
  Coin,
  Star,
  Lock
};

template <>
struct EnumNames<SpriteIcon> {
  static constexpr std::array names{"tile", "badge", "pause", "skip",  "play", "camera", "retry",
                                    "home", "back",  "music", "sound", "coin", "star",   "lock"};
};

// A picture for UI images, declared in scene files as
// { "kind": "sprite", "name": "First", "size": [64, 64], "color": "#ffcc00", "icon": "badge",
//   "place": 1 }.
// A decoded picture fills `pixels` (RGBA, a byte a channel, rows from the bottom); while that
// is empty the window draws its `icon` in `color`. The name plays no part in how it looks.
class SpriteImage : public Resource {
 public:
  explicit SpriteImage(std::string name) : Resource("sprite", std::move(name)) {}

  glm::vec2 size{0.0f};
  Color color;
  SpriteIcon icon = SpriteIcon::Tile;
  int place = 0;  // the badge's finishing place, 1 to 8
  std::vector<std::uint8_t> pixels;
};

// The "sprite" resource reader: `size` (two pixel sizes above 0) is required, `color` defaults
// to white, `icon` to "tile"; a "badge" needs its `place`, 1 to 8. Throws FieldError naming the
// key and what was wrong.
std::unique_ptr<Resource> read_sprite_image(std::string name, const Json& data);

}  // namespace trackpaws
