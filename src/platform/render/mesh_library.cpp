/*
 * Builds GPU meshes when they are first asked for and keeps them for later calls. Primitives stay
 * for the library's whole life, keyed by shape and detail, and long capsules by height as well.
 * Ribbons are checked against a signature at each request and are freed by drop_unused_ribbons
 * once a whole round passes without a request. That call belongs after a round of ribbon() calls:
 * two in a row would free them all.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/looks/track_ribbon.h"
#include "platform/paths/path.h"

namespace trackpaws {

namespace {
constexpr float kRibbonLift = 0.02f;  // just above the ground the runners stand on

// Sides round and rings from pole to pole at each detail.
struct Cut {
  int segments, sphere_rings, capsule_rings;
};
// Indexed by Detail, so the order must match the enum: Fine, Medium, Coarse.
constexpr Cut kCuts[kDetails] = {{12, 8, 6}, {8, 6, 4}, {6, 4, 2}};

MeshData primitive_mesh(Primitive primitive, float capsule_height, Detail detail) {
  const Cut& cut = kCuts[static_cast<std::size_t>(detail)];
  switch (primitive) {
    case Primitive::Box:
      return box_mesh();
    case Primitive::Sphere:
      return sphere_mesh(cut.sphere_rings, cut.segments);
    case Primitive::Cylinder:
      return cylinder_mesh(cut.segments);
    case Primitive::Capsule:
      return capsule_mesh(capsule_height, cut.capsule_rings, cut.segments);
    case Primitive::Plane:
      break;
  }
  // Box and plane ignore the detail, yet built still keeps a separate copy for each one asked for.
  return plane_mesh();
}

// Enough of the path and the looks to tell when the ribbon must be built again.
std::vector<float> ribbon_signature(const TrackRibbon& ribbon, const PathSpline& spline) {
  // Nine values for the looks and the path as a whole, then nine points at eighths of the length:
  // 36 floats, compared exactly.
  std::vector<float> values = {
      ribbon.width,       ribbon.color.r,     ribbon.color.g,
      ribbon.color.b,     ribbon.edgeColor.r, ribbon.edgeColor.g,
      ribbon.edgeColor.b, spline.length(),    spline.closed() ? 1.0f : 0.0f};
  for (int i = 0; i <= 8; ++i) {
    const glm::vec3 p = spline.at(spline.length() * static_cast<float>(i) / 8.0f).position;
    values.insert(values.end(), {p.x, p.y, p.z});
  }
  return values;
}
}  // namespace

Detail detail_for(float pixels) {
  // A circle cut into n sides strays from the curve by r (1 - cos(pi / n)): a pixel at most.
  if (pixels < 14.0f) return Detail::Coarse;
  // At 14 pixels 6 sides stray by 7 x 0.134 = 0.94, and at 26 pixels 8 sides by 13 x 0.076 = 0.99.
  if (pixels < 26.0f) return Detail::Medium;
  return Detail::Fine;
}

float size_across(const glm::mat4& model) {
  // Each column is where a unit axis lands, so its length is the scale along that axis whatever
  // the rotation; scales of 2, 0.5 and 1 give 2.
  return std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                   glm::length(glm::vec3(model[2]))});
}

const GlMesh& MeshLibrary::primitive(Primitive primitive, float capsule_height, Detail detail) {
  return *built(primitive, capsule_height, detail).mesh;
}

const MeshData& MeshLibrary::primitive_data(Primitive primitive, float capsule_height,
                                            Detail detail) {
  return built(primitive, capsule_height, detail).data;
}

MeshLibrary::Built& MeshLibrary::built(Primitive primitive, float capsule_height, Detail detail) {
  const bool long_capsule = primitive == Primitive::Capsule && capsule_height > 1.0f;
  // Heights are rounded to tenths so that near ones share a mesh: 2.46 becomes 25 and is built 2.5
  // tall. Capsules of 1 or less use the fixed table.
  const int tenths = long_capsule ? static_cast<int>(std::lround(capsule_height * 10.0f)) : 10;
  std::unique_ptr<Built>& entry = long_capsule ? capsules_[{tenths, detail}]
                                               : primitives_.at(static_cast<std::size_t>(primitive))
                                                     .at(static_cast<std::size_t>(detail));
  if (!entry) {
    MeshData data = primitive_mesh(primitive, static_cast<float>(tenths) / 10.0f, detail);
    // The GPU mesh is made before `data` is moved from. Entries sit on the heap and are never
    // removed, so references handed out stay good while the library lives.
    auto mesh = std::make_unique<GlMesh>(data);
    entry.reset(new Built{std::move(data), std::move(mesh)});
  }
  return *entry;
}

const GlMesh* MeshLibrary::ribbon(TrackRibbon& ribbon) {
  if (!ribbon.path) return nullptr;
  const PathSpline& spline = ribbon.path->spline();
  if (spline.empty()) return nullptr;
  RibbonEntry& entry = ribbons_[&ribbon];
  // Set only once there is something to draw, so a ribbon that loses its path gives up its mesh at
  // a later drop_unused_ribbons.
  entry.used = true;
  std::vector<float> signature = ribbon_signature(ribbon, spline);
  if (!entry.mesh || signature != entry.signature) {
    entry.mesh = std::make_unique<GlMesh>(
        ribbon_mesh(spline, ribbon.width, kRibbonLift, ribbon.color, ribbon.edgeColor));
    entry.signature = std::move(signature);
  }
  // The pointer holds until this ribbon is rebuilt or dropped, so it should be asked for again
  // each time.
  return entry.mesh.get();
}

void MeshLibrary::drop_unused_ribbons() {
  std::erase_if(ribbons_, [](const auto& item) { return !item.second.used; });
  for (auto& [ribbon, entry] : ribbons_)
    entry.used = false;
}

}  // namespace trackpaws
