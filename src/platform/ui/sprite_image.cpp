/*
 * Builds a SpriteImage from its scene-file JSON. The icon is read before the place because it
 * decides whether a place is required or refused.
 */
#include "platform/ui/sprite_image.h"

#include <cmath>

#include "platform/ui/resource_description.h"

namespace trackpaws {

std::unique_ptr<Resource> read_sprite_image(std::string name, const Json& data) {
  auto sprite = std::make_unique<SpriteImage>(name);
  const ResourceDescription description("sprite", data, {"size", "color", "icon", "place"});
  description.read_required("size", sprite->size);
  description.read("color", sprite->color);
  description.read("icon", sprite->icon);
  if (sprite->icon == SpriteIcon::Badge) {
    description.read_required("place", sprite->place);
    if (sprite->place < 1 || sprite->place > 8)
      description.fail(
          "place", "expected a finishing place from 1 to 8, got " + std::to_string(sprite->place));
  } else if (data.contains("place")) {
    // The key list above lets "place" through for every icon, so a stray one has to be caught
    // here.
    description.fail("place", "only a \"badge\" sprite has a place");
  }
  // The comparisons already turn away 0, negatives and NaN; isfinite is needed for infinity.
  const bool usable = sprite->size.x > 0.0f && sprite->size.y > 0.0f &&
                      std::isfinite(sprite->size.x) && std::isfinite(sprite->size.y);
  if (!usable) {
    description.fail("size", "expected two pixel sizes above 0, got " + data.at("size").dump());
  }
  return sprite;
}

}  // namespace trackpaws
