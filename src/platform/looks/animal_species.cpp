/*
 * Turns a species' JSON into an `AnimalSpecies`, checking its measurements so the surface and pose
 * code can divide by them. Each read goes over the member's default, and the check then runs on
 * the result, whether it was written or not.
 */
#include "platform/looks/animal_species.h"

#include <cmath>

#include "platform/ui/number_text.h"
#include "platform/ui/resource_description.h"

namespace trackpaws {

namespace {
void read_length(const ResourceDescription& description, std::string_view key, float& value,
                 bool may_be_zero) {
  description.read(key, value);
  // The finite test comes first because infinity would pass `value > 0.0f`. With `may_be_zero`, 0
  // passes and -0.1 still fails.
  const bool usable = std::isfinite(value) && (value > 0.0f || (may_be_zero && value == 0.0f));
  if (!usable) {
    description.fail(key, std::string("expected metres ") +
                              (may_be_zero ? "of 0 or more" : "above 0") + ", got " +
                              number_text(value));
  }
}
}  // namespace

std::unique_ptr<Resource> read_animal_species(std::string name, const Json& data) {
  auto species = std::make_unique<AnimalSpecies>(std::move(name));
  const ResourceDescription description(
      "species", data,
      {"body", "chest", "legLength", "legThickness", "neckLength", "head", "muzzle", "ears",
       "earSize", "tailLength", "tailThickness", "tailRest", "pattern", "tailTip", "gait",
       "celebration"});
  AnimalSpecies& s = *species;
  description.read("body", s.body);
  for (int axis = 0; axis < 3; ++axis) {
    // Written as `!(x > 0)` so that NaN fails too. The defaults pass, so a failure means `data`
    // holds "body" and `at` finds it.
    if (!(s.body[axis] > 0.0f) || !std::isfinite(s.body[axis]))
      description.fail(
          "body", "expected a width, height and length above 0, got " + data.at("body").dump());
  }
  read_length(description, "chest", s.chest, false);
  read_length(description, "legLength", s.legLength, false);
  read_length(description, "legThickness", s.legThickness, false);
  // Neck, muzzle and tail may be 0: the head and muzzle pieces keep an offset from the head's
  // size, and a tail no longer than its thickness becomes a round stub.
  read_length(description, "neckLength", s.neckLength, true);
  read_length(description, "head", s.head, false);
  read_length(description, "muzzle", s.muzzle, true);
  read_length(description, "earSize", s.earSize, false);
  read_length(description, "tailLength", s.tailLength, true);
  read_length(description, "tailThickness", s.tailThickness, false);
  description.read("tailRest", s.tailRest);
  description.read("ears", s.ears);
  description.read("pattern", s.pattern);
  description.read("tailTip", s.tailTip);
  description.read("gait", s.gait);
  description.read("celebration", s.celebration);
  return species;
}

}  // namespace trackpaws
