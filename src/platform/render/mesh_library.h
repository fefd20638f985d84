#pragma once

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/looks/mesh_shape.h"
#include "platform/render/gl_mesh.h"

namespace trackpaws {

class TrackRibbon;

// The GPU meshes the world is drawn with: the unit primitives, built on first use, and one
// ribbon per TrackRibbon, rebuilt when its path or looks change.
class MeshLibrary {
 public:
  const GlMesh& primitive(Primitive primitive, float capsule_height = 1.0f);
  // Nullptr while the ribbon has no path or the path has fewer than two points.
  const GlMesh* ribbon(TrackRibbon& ribbon);
  // Frees the ribbons nobody asked for since the last call.
  void drop_unused_ribbons();

 private:
  struct RibbonEntry {
    std::vector<float> signature;
    std::unique_ptr<GlMesh> mesh;
    bool used = false;
  };

  std::array<std::unique_ptr<GlMesh>, 5> primitives_;
  std::map<int, std::unique_ptr<GlMesh>> capsules_;  // by tenths of their height
  std::unordered_map<const TrackRibbon*, RibbonEntry> ribbons_;
};

}  // namespace trackpaws
