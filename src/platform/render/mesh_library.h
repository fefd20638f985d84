#pragma once

// The meshes of every primitive, cut as finely as their size on screen asks.

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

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
// How far across a unit primitive placed by `model` reaches at most.
float size_across(const glm::mat4& model);

// The GPU meshes the world is drawn with: the unit primitives at each detail, built on first
// use, and one ribbon per TrackRibbon, rebuilt when its path or looks change.
class MeshLibrary {
 public:
  const GlMesh& primitive(Primitive primitive, float capsule_height = 1.0f,
                          Detail detail = Detail::Fine);
  // The same primitive's vertices and triangles, for baking into larger meshes.
  const MeshData& primitive_data(Primitive primitive, float capsule_height, Detail detail);
  // Nullptr while the ribbon has no path or the path has fewer than two points.
  const GlMesh* ribbon(TrackRibbon& ribbon);
  // Frees the ribbons nobody asked for since the last call.
  void drop_unused_ribbons();

 private:
  struct Built {
    MeshData data;
    std::unique_ptr<GlMesh> mesh;
  };
  struct RibbonEntry {
    std::vector<float> signature;
    std::unique_ptr<GlMesh> mesh;
    bool used = false;
  };

  Built& built(Primitive primitive, float capsule_height, Detail detail);

  std::array<std::array<std::unique_ptr<Built>, kDetails>, 5> primitives_;
  // By tenths of their height and detail.
  std::map<std::pair<int, Detail>, std::unique_ptr<Built>> capsules_;
  std::unordered_map<const TrackRibbon*, RibbonEntry> ribbons_;
};

}  // namespace trackpaws
