/*
 * Describes the look components to a runtime's registry, field by field, and repairs unusable
 * sizes and widths when a component is created. A bad value is logged with its object's path and
 * replaced in place, so a faulty scene object keeps going with a usable number. Registration is
 * guarded so that repeating it on the same registry changes nothing.
 */
#include "platform/looks/looks.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/paths/path.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

void MeshShape::on_created() {
  for (int axis = 0; axis < 3; ++axis) {
    float& extent = size[axis];
    // Zero passes, so a shape may be flat; NaN fails the comparison and infinity fails isfinite. A
    // size of (2, -1, 0) becomes (2, 1, 0).
    if (extent >= 0.0f && std::isfinite(extent)) continue;
    // Logged before the overwrite, so the message shows the rejected value.
    runtime().log().write("MeshShape on \"" + object().path() + "\": size " +
                          std::string(1, "xyz"[axis]) + " " + number_text(extent) +
                          " is not a number of 0 or above; using 1");
    extent = 1.0f;
  }
}

void TrackRibbon::on_created() {
  // Unlike a MeshShape's size, a width of 0 is refused too.
  if (width > 0.0f && std::isfinite(width)) return;
  // A fresh ribbon supplies the fallback, so it follows the member's own default.
  const TrackRibbon defaults;
  runtime().log().write("TrackRibbon on \"" + object().path() + "\": width " + number_text(width) +
                        " is not a number above 0; using " + number_text(defaults.width));
  width = defaults.width;
}

void install_looks(Runtime& runtime) {
  Registry& registry = runtime.registry();
  // MeshShape stands for the whole set: once it is registered, everything below is skipped,
  // including the species reader and track life.
  if (registry.find<MeshShape>()) return;
  registry.add<MeshShape>("MeshShape")
      .field("primitive", &MeshShape::primitive)
      .field("size", &MeshShape::size)
      .field("color", &MeshShape::color);
  registry.add<ShapeSet>("ShapeSet").field("shapes", &ShapeSet::shapes);
  registry.add<TrackRibbon>("TrackRibbon")
      .field("path", &TrackRibbon::path)
      .field("width", &TrackRibbon::width)
      .field("color", &TrackRibbon::color)
      .field("edgeColor", &TrackRibbon::edgeColor);
  registry.add<AnimalModel>("AnimalModel")
      .field("species", &AnimalModel::species)
      .field("bodyColor", &AnimalModel::bodyColor)
      .field("accentColor", &AnimalModel::accentColor)
      .field("jacketColor", &AnimalModel::jacketColor)
      .field("markerColor", &AnimalModel::markerColor)
      .field("scale", &AnimalModel::scale)
      .field("walkClip", &AnimalModel::walkClip)
      .field("runClip", &AnimalModel::runClip)
      .field("attackClip", &AnimalModel::attackClip)
      .field("celebrateWhile", &AnimalModel::celebrateWhile);
  registry.add<ParticleBurst>("ParticleBurst")
      .field("count", &ParticleBurst::count)
      .field("area", &ParticleBurst::area)
      .field("fallSpeed", &ParticleBurst::fallSpeed)
      .field("flakeSize", &ParticleBurst::flakeSize)
      .field("colors", &ParticleBurst::colors);
  registry.add_resource_kind("species", read_animal_species);
  install_track_life(runtime);
}

}  // namespace trackpaws
