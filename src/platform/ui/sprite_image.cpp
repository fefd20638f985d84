#include "platform/ui/sprite_image.h"

#include <cmath>

#include "platform/ui/resource_description.h"

namespace trackpaws {

std::unique_ptr<Resource> read_sprite_image(std::string name, const Json& data) {
  auto sprite = std::make_unique<SpriteImage>(name);
  const ResourceDescription description("sprite", data, {"size", "color"});
  description.read_required("size", sprite->size);
  description.read("color", sprite->color);
  const bool usable = sprite->size.x > 0.0f && sprite->size.y > 0.0f &&
                      std::isfinite(sprite->size.x) && std::isfinite(sprite->size.y);
  if (!usable) {
    description.fail("size", "expected two pixel sizes above 0, got " + data.at("size").dump());
  }
  return sprite;
}

}  // namespace trackpaws
