#pragma once

// StaticScenery: the world's still primitives, kept between frames.

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/color.h"
#include "platform/looks/mesh_shape.h"
#include "platform/render/gl_mesh.h"
#include "platform/render/mesh_library.h"
#include "platform/view/frustum.h"

namespace trackpaws {

// One opaque primitive of this frame's world: which shape it is, where and in what colour.
struct SceneryPiece {
  const void* shape = nullptr;  // what it is kept by: a MeshShape, or a ShapeSet's row
  Primitive primitive = Primitive::Box;
  float capsule_height = 1.0f;
  glm::mat4 model{1.0f};
  Color color;
};

// A patch's baked mesh to draw and how far it is from the eye.
struct SceneryPatch {
  const GlMesh* mesh = nullptr;
  float distance = 0.0f;
};

// The pieces that keep still, baked into one world-space mesh per patch of ground: the software
// renderer pays for every copy it draws, so a stand of a hundred fans costs as much as one.
// A piece joins its patch when it first shows, or after a moment without change once it has
// moved, and leaves it as soon as it moves, changes colour or goes; a patch is baked again when
// its pieces change, at the detail its distance from the eye asks for (each detail kept until
// then).
class StaticScenery {
 public:
  explicit StaticScenery(MeshLibrary& meshes) : meshes_(meshes) {}

  // Takes this frame's pieces and gives back those that moved lately, to be drawn one by one.
  std::vector<SceneryPiece> update(const std::vector<SceneryPiece>& pieces);
  // The patches that may be in the picture.
  std::vector<SceneryPatch> visible(const Frustum& frustum, const glm::vec3& eye,
                                    float pixels_per_metre);

 private:
  using PatchKey = std::pair<int, int>;
  struct Held {
    SceneryPiece piece;
    int still_frames = 0;
    bool in_patch = false;
    bool seen = false;
  };
  struct Patch {
    std::set<const void*> shapes;
    BoundingSphere bounds;
    bool bounds_stale = true;
    std::map<int, std::unique_ptr<GlMesh>> by_band;  // baked for each band of distance
  };

  void join(Held& held);
  void leave(Held& held);
  const GlMesh& baked(Patch& patch, int band);

  MeshLibrary& meshes_;
  std::unordered_map<const void*, Held> held_;
  std::map<PatchKey, Patch> patches_;
};

}  // namespace trackpaws
