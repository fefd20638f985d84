// Tests of the animals' skins built from the game's species: closed, standing, bending with
// their bones, and each breed its own shape.
#include "platform/looks/animal_surface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/looks/game_species.h"

namespace trackpaws {
namespace {

const std::map<std::string, std::unique_ptr<AnimalSpecies>>& all_species() {
  return game_species();
}

const AnimalSpecies& species(const std::string& name) {
  return game_species(name);
}

const AnimalSurface& surface(const std::string& name) {
  static std::map<std::string, AnimalSurface> built;
  auto [at, fresh] = built.try_emplace(name);
  if (fresh) at->second = build_animal_surface(species(name));
  return at->second;
}

// Where `vertex` goes in the pose `bones` describe, as the skinning shader puts it.
glm::vec3 skinned(const SkinVertex& vertex, const BonePose& bones) {
  const glm::mat4 m = bones[static_cast<std::size_t>(vertex.bones.x)] * vertex.weight +
                      bones[static_cast<std::size_t>(vertex.bones.y)] * (1.0f - vertex.weight);
  return glm::vec3(m * glm::vec4(vertex.position, 1.0f));
}

TEST(AnimalSurface, EverySpeciesIsAClosedSkinStandingOnItsFeet) {
  for (const auto& [name, kind] : all_species()) {
    SCOPED_TRACE(name);
    const AnimalSurface& skin = surface(name);
    ASSERT_GT(skin.indices.size(), 3000u);
    // Every edge one way has its twin the other way: no holes, and a winding kept throughout.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < skin.indices.size(); t += 3) {
      for (std::size_t i = 0; i < 3; ++i)
        ++edges[{skin.indices[t + i], skin.indices[t + (i + 1) % 3]}];
    }
    int open = 0;
    for (const auto& [edge, count] : edges)
      open += edges.count({edge.second, edge.first}) ? 0 : 1;
    EXPECT_EQ(open, 0);
    // Triangles wind counter-clockwise seen from outside, where the normals point.
    int facing_out = 0;
    for (std::size_t t = 0; t < skin.indices.size(); t += 3) {
      const SkinVertex& a = skin.vertices[skin.indices[t]];
      const SkinVertex& b = skin.vertices[skin.indices[t + 1]];
      const SkinVertex& c = skin.vertices[skin.indices[t + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) ++facing_out;
    }
    EXPECT_GT(facing_out, static_cast<int>(skin.indices.size() / 3 * 98 / 100));
    float lowest = 1e9f;
    for (const SkinVertex& vertex : skin.vertices)
      lowest = std::min(lowest, vertex.position.y);
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
  }
}

// The front left paw's vertices: those that follow its bone most.
std::vector<SkinVertex> paw_vertices(const AnimalSurface& skin) {
  std::vector<SkinVertex> paw;
  for (const SkinVertex& vertex : skin.vertices) {
    if (vertex.bones.x == kFirstLegBone + 2) paw.push_back(vertex);
  }
  return paw;
}

TEST(AnimalSurface, ALegsVerticesFollowItsBoneThroughAStride) {
  const AnimalSpecies& dog = species("Dog");
  const std::vector<SkinVertex> paw = paw_vertices(surface("Dog"));
  ASSERT_GE(paw.size(), 6u);
  const BonePose rest = pose_bones(dog, {});
  const float reach = dog.legLength + 0.15f * dog.body.y;
  // A stride: the paw reaches forward, comes back along the ground, lifts behind and swings
  // forward again.
  for (float phase = 0.0f; phase < 6.3f; phase += 0.5f) {
    SCOPED_TRACE(phase);
    AnimalPose pose;
    const glm::vec2 step(0.4f * reach * std::sin(phase),
                         0.2f * reach * std::max(0.0f, std::cos(phase)));
    pose.feet[AnimalPose::FrontLeft] = step;
    const BonePose bones = pose_bones(dog, pose);
    glm::vec3 moved(0.0f);
    for (const SkinVertex& vertex : paw) {
      const glm::vec3 at = skinned(vertex, bones);
      // Each vertex goes about where its bone takes it, the lower leg pulling it a little.
      const glm::vec3 by_bone = bones[kFirstLegBone + 2] * glm::vec4(vertex.position, 1.0f);
      EXPECT_LT(glm::distance(at, by_bone), 0.5f * dog.legThickness);
      moved += at - vertex.position;
    }
    moved /= static_cast<float>(paw.size());
    // The paw goes where the pose puts it: the leg bends to reach there.
    EXPECT_NEAR(moved.z, step.x, 0.02f + 0.2f * std::abs(step.x));
    EXPECT_NEAR(moved.y, step.y, 0.02f + 0.2f * step.y);
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
    // The other legs stay where they stood.
    for (const SkinVertex& vertex : surface("Dog").vertices) {
      if (vertex.bones.x == kFirstLegBone + 5 && vertex.weight == 1.0f) {
        EXPECT_LT(glm::distance(skinned(vertex, bones), skinned(vertex, rest)), 1e-4f);
      }
    }
  }
}

TEST(AnimalSurface, TheJawOpensBelowTheMuzzle) {
  for (const std::string name : {"Husky", "Tabby", "Tiger", "Rabbit"}) {
    SCOPED_TRACE(name);
    const AnimalSpecies& kind = species(name);
    const AnimalSurface& skin = surface(name);
    AnimalPose open;
    open.jaw = 0.5f;
    const BonePose rest = pose_bones(kind, {}), bones = pose_bones(kind, open);
    float jaw_drop = 0.0f, head_moved = 0.0f;
    int jaw_vertices = 0;
    for (const SkinVertex& vertex : skin.vertices) {
      const float drop = skinned(vertex, rest).y - skinned(vertex, bones).y;
      if (vertex.bones.x == static_cast<float>(kJaw)) {
        jaw_drop += drop;
        ++jaw_vertices;
      }
      if (vertex.bones.x == static_cast<float>(kHead) &&
          vertex.bones.y == static_cast<float>(kHead))
        head_moved = std::max(head_moved, std::abs(drop));
    }
    ASSERT_GE(jaw_vertices, 6);
    EXPECT_GT(jaw_drop / static_cast<float>(jaw_vertices), 0.04f * (kind.head + kind.muzzle));
    EXPECT_LT(head_moved, 1e-5f) << "the skull stays put";
  }
}

// The animal seen from the side, fitted to a square of `cells`: the cells its skin covers.
std::vector<bool> side_mask(const AnimalSurface& skin, int cells) {
  const glm::vec2 low(skin.low.z, skin.low.y), high(skin.high.z, skin.high.y);
  const float size = std::max(high.x - low.x, high.y - low.y);
  std::vector<bool> mask(static_cast<std::size_t>(cells * cells), false);
  for (std::size_t t = 0; t < skin.indices.size(); t += 3) {
    glm::vec2 p[3];
    for (std::size_t i = 0; i < 3; ++i) {
      const glm::vec3& v = skin.vertices[skin.indices[t + i]].position;
      p[i] = (glm::vec2(v.z, v.y) - low) / size * static_cast<float>(cells);
    }
    const glm::vec2 from = glm::floor(glm::min(p[0], glm::min(p[1], p[2])));
    const glm::vec2 to = glm::ceil(glm::max(p[0], glm::max(p[1], p[2])));
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
      for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
        const glm::vec2 c(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        auto side = [&](glm::vec2 a, glm::vec2 b) {
          return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const float s0 = side(p[0], p[1]), s1 = side(p[1], p[2]), s2 = side(p[2], p[0]);
        const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
        if (inside && x >= 0 && y >= 0 && x < cells && y < cells)
          mask[static_cast<std::size_t>(y * cells + x)] = true;
      }
  }
  return mask;
}

float overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return static_cast<float>(both) / static_cast<float>(either);
}

TEST(AnimalSurface, TheBreedsSilhouettesDiffer) {
  // Seen from the side at one size, any two of the racing breeds share less than this of their
  // outline.
  constexpr float kMostShared = 0.85f;
  const std::vector<std::string> breeds{"Husky",   "Beagle", "Greyhound", "Tabby",
                                        "Siamese", "Tiger",  "Cheetah",   "Rabbit"};
  for (std::size_t i = 0; i < breeds.size(); ++i)
    for (std::size_t j = i + 1; j < breeds.size(); ++j) {
      const float shared =
          overlap(side_mask(surface(breeds[i]), 64), side_mask(surface(breeds[j]), 64));
      EXPECT_LT(shared, kMostShared) << breeds[i] << " and " << breeds[j];
    }
}

}  // namespace
}  // namespace trackpaws
