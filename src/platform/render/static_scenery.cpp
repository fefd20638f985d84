#include "platform/render/static_scenery.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace trackpaws {

namespace {
constexpr int kStillFrames = 30;     // frames drawn without a change
constexpr float kPatchSize = 24.0f;  // metres across a patch of ground

// The patch of ground under the piece's centre.
std::pair<int, int> patch_key(const SceneryPiece& piece) {
  const glm::vec3 at(piece.model[3]);
  return {static_cast<int>(std::floor(at.x / kPatchSize)),
          static_cast<int>(std::floor(at.z / kPatchSize))};
}

bool same(const SceneryPiece& a, const SceneryPiece& b) {
  return a.primitive == b.primitive && a.capsule_height == b.capsule_height && a.model == b.model &&
         a.color == b.color;
}

// The unit primitive's triangles placed by `model` and painted `color`, added to `out`.
void bake_into(MeshData& out, const MeshData& unit, const glm::mat4& model, const Color& color) {
  const glm::mat3 normals = glm::inverseTranspose(glm::mat3(model));
  // A mirroring model turns the winding round; the baked triangles wind as the unit's do.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  const glm::vec3 tint(color.r, color.g, color.b);
  const auto first = static_cast<std::uint32_t>(out.vertices.size());
  for (const MeshVertex& vertex : unit.vertices) {
    out.vertices.push_back({glm::vec3(model * glm::vec4(vertex.position, 1.0f)),
                            glm::normalize(normals * vertex.normal), vertex.color * tint});
  }
  for (std::size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
    const std::uint32_t a = first + unit.indices[i], b = first + unit.indices[i + 1],
                        c = first + unit.indices[i + 2];
    out.indices.insert(out.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
  }
}
}  // namespace

std::vector<SceneryPiece> StaticScenery::update(const std::vector<SceneryPiece>& pieces) {
  std::vector<SceneryPiece> moving;
  for (auto& [shape, held] : held_)
    held.seen = false;
  for (const SceneryPiece& piece : pieces) {
    auto [at, fresh] = held_.try_emplace(piece.shape);
    Held& held = at->second;
    held.seen = true;
    if (fresh) {
      // A new scene's shapes stand still until they are seen to move.
      held.piece = piece;
      join(held);
    } else if (!same(held.piece, piece)) {
      if (held.in_patch) leave(held);
      held.piece = piece;
      held.still_frames = 0;
    } else if (++held.still_frames >= kStillFrames && !held.in_patch) {
      join(held);
    }
    if (!held.in_patch) moving.push_back(piece);
  }
  for (auto at = held_.begin(); at != held_.end();) {
    if (at->second.seen) {
      ++at;
      continue;
    }
    if (at->second.in_patch) leave(at->second);
    at = held_.erase(at);
  }
  return moving;
}

std::vector<SceneryPatch> StaticScenery::visible(const Frustum& frustum, const glm::vec3& eye,
                                                 float pixels_per_metre) {
  std::vector<SceneryPatch> shown;
  for (auto& [key, patch] : patches_) {
    if (patch.bounds_stale) {
      glm::vec3 low(INFINITY), high(-INFINITY);
      for (const void* shape : patch.shapes) {
        const SceneryPiece& piece = held_.at(shape).piece;
        const BoundingSphere around =
            meshes_.primitive(piece.primitive, piece.capsule_height).bounds(piece.model);
        low = glm::min(low, around.centre - around.radius);
        high = glm::max(high, around.centre + around.radius);
      }
      patch.bounds = {(low + high) / 2.0f, glm::length(high - low) / 2.0f};
      patch.bounds_stale = false;
    }
    if (!frustum.may_see(patch.bounds.centre, patch.bounds.radius)) continue;
    const float distance = glm::distance(eye, patch.bounds.centre);
    // Bands of half an octave in metres per pixel at the patch's nearest point.
    const float nearest = std::max(distance - patch.bounds.radius, 0.5f);
    const int band = static_cast<int>(std::floor(2.0f * std::log2(nearest / pixels_per_metre)));
    shown.push_back({&baked(patch, band), distance});
  }
  return shown;
}

void StaticScenery::join(Held& held) {
  Patch& patch = patches_[patch_key(held.piece)];
  patch.shapes.insert(held.piece.shape);
  patch.by_band.clear();
  patch.bounds_stale = true;
  held.in_patch = true;
}

void StaticScenery::leave(Held& held) {
  const PatchKey key = patch_key(held.piece);
  Patch& patch = patches_.at(key);
  patch.shapes.erase(held.piece.shape);
  patch.by_band.clear();
  patch.bounds_stale = true;
  if (patch.shapes.empty()) patches_.erase(key);
  held.in_patch = false;
}

const GlMesh& StaticScenery::baked(Patch& patch, int band) {
  std::unique_ptr<GlMesh>& mesh = patch.by_band[band];
  if (mesh) return *mesh;
  // The band's nearest edge, so that no piece is cut coarser than its size on the screen asks.
  const float metres_per_pixel = std::exp2(static_cast<float>(band) / 2.0f);
  MeshData data;
  for (const void* shape : patch.shapes) {
    const SceneryPiece& piece = held_.at(shape).piece;
    const Detail detail = detail_for(size_across(piece.model) / metres_per_pixel);
    bake_into(data, meshes_.primitive_data(piece.primitive, piece.capsule_height, detail),
              piece.model, piece.color);
  }
  mesh = std::make_unique<GlMesh>(data);
  return *mesh;
}

}  // namespace trackpaws
