#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/core/field_codec.h"
#include "platform/core/resource.h"

namespace trackpaws {

// A picture for UI images, declared in scene files as
// { "kind": "sprite", "name": "First", "size": [64, 64], "color": "#ffcc00" }.
// For now it is a flat colour of a size; a decoded picture will fill `pixels` (RGBA, a byte a
// channel, rows from the bottom), and while that is empty the sprite draws as `color`.
class SpriteImage : public Resource {
 public:
  explicit SpriteImage(std::string name) : Resource("sprite", std::move(name)) {}

  glm::vec2 size{0.0f};
  Color color;
  std::vector<std::uint8_t> pixels;
};

// The "sprite" resource reader: `size` (two pixel sizes above 0) is required, `color` defaults
// to white. Throws FieldError naming the key and what was wrong.
std::unique_ptr<Resource> read_sprite_image(std::string name, const Json& data);

}  // namespace trackpaws
