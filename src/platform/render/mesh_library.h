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

// How finely a round primitive is cut: fewer sides for what is small on the screen, where the
// edges of the outline stay within a pixel of the true curve.
enum class Detail { Fine, Medium, Coarse };
constexpr std::size_t kDetails = 3;

// The detail for a primitive about `pixels` across on the screen.
Detail detail_for(float pixels);

// The GPU meshes the world is drawn with: the unit primitives at each detail, built on first
// use, and one ribbon per TrackRibbon, rebuilt when its path or looks change.
class MeshLibrary {
 public:
  const GlMesh& primitive(Primitive primitive, float capsule_height = 1.0f,
                          Detail detail = Detail::Fine);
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

  std::array<std::array<std::unique_ptr<GlMesh>, kDetails>, 5> primitives_;
  // By tenths of their height and detail.
  std::map<std::pair<int, Detail>, std::unique_ptr<GlMesh>> capsules_;
  std::unordered_map<const TrackRibbon*, RibbonEntry> ribbons_;
};

}  // namespace trackpaws
