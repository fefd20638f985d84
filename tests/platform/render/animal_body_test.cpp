// Tests of the animal bodies built from the game's species.
#include "platform/render/animal_body.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace trackpaws {
namespace {

const Color kBody{0.8f, 0.5f, 0.2f, 1.0f}, kAccent{0.1f, 0.1f, 0.1f, 1.0f};

// The game's own species, as its scenes declare them.
std::map<std::string, std::unique_ptr<AnimalSpecies>> game_species() {
  std::ifstream file(std::string(TRACKPAWS_SCENES_DIR) + "/prefabs/species.json");
  const Json table = Json::parse(file, nullptr, true, true);
  std::map<std::string, std::unique_ptr<AnimalSpecies>> species;
  for (const Json& entry : table.at("resources")) {
    const std::string name = entry.at("name");
    Json data = entry;
    data.erase("kind");
    data.erase("name");
    species[name].reset(static_cast<AnimalSpecies*>(read_animal_species(name, data).release()));
  }
  return species;
}

const AnimalSpecies& species(const std::string& name) {
  static const auto all = game_species();
  return *all.at(name);
}

glm::vec3 centre(const ModelPart& part) {
  return glm::vec3(part.transform[3]);
}

// The lowest point of the model's parts: the bottom of each part's unit box, placed.
float lowest(const std::vector<ModelPart>& parts) {
  float low = 1e9f;
  for (const ModelPart& part : parts) {
    const float half_height = part.primitive == Primitive::Capsule ? part.capsule_height / 2 : 0.5f;
    for (float x : {-0.5f, 0.5f}) {
      for (float z : {-0.5f, 0.5f}) {
        low = std::min(low, (part.transform * glm::vec4(x, -half_height, z, 1.0f)).y);
      }
    }
  }
  return low;
}

TEST(AnimalBody, EverySpeciesStandsOnTheGroundFacingForwardInItsColours) {
  const auto all = game_species();
  ASSERT_GE(all.size(), 8u);
  for (const auto& [name, kind] : all) {
    const std::vector<ModelPart> parts = animal_parts(*kind, {}, kBody, kAccent);
    ASSERT_GE(parts.size(), 12u) << name;
    // Feet on the ground: nothing far below it, the paws touching it.
    EXPECT_NEAR(lowest(parts), 0.0f, 0.08f) << name;
    // The body comes first; the head (the first sphere ahead of the body's middle, high up)
    // is in front, the tail behind.
    const glm::vec3 body = centre(parts.front());
    EXPECT_EQ(parts.front().color, kBody) << name;
    const bool head_in_front = std::any_of(parts.begin(), parts.end(), [&](const ModelPart& p) {
      return p.primitive == Primitive::Sphere && p.color == kBody && centre(p).z > body.z + 0.1f &&
             centre(p).y > body.y;
    });
    EXPECT_TRUE(head_in_front) << name;
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                            [&](const ModelPart& p) { return p.color == kAccent; }))
        << name << " shows no accent colour";
  }
}

TEST(AnimalBody, SpeciesAreBuiltDifferently) {
  auto height = [](const std::string& kind) {
    float top = 0.0f;
    for (const ModelPart& part : animal_parts(species(kind), {}, kBody, kAccent))
      top = std::max(top, centre(part).y);
    return top;
  };
  EXPECT_GT(height("Horse"), 2.0f * height("Cat"));
  EXPECT_GT(height("Tiger"), height("Rabbit"));
}

TEST(AnimalBody, ThePoseMovesLegsHeadAndTail) {
  const std::vector<ModelPart> still = animal_parts(species("Dog"), {}, kBody, kAccent);
  AnimalPose pose;
  pose.legs = {0.6f, -0.6f, 0.4f, -0.4f};
  pose.head_pitch = 0.3f;
  pose.tail_swing = 0.5f;
  const std::vector<ModelPart> moved = animal_parts(species("Dog"), pose, kBody, kAccent);
  ASSERT_EQ(still.size(), moved.size());
  int changed = 0;
  for (std::size_t i = 0; i < still.size(); ++i) {
    if (glm::length(centre(still[i]) - centre(moved[i])) > 0.01f) ++changed;
  }
  // Four legs and paws, the head's parts and the tail move; the body stays.
  EXPECT_GE(changed, 12);
  EXPECT_EQ(centre(still.front()), centre(moved.front()));
}

}  // namespace
}  // namespace trackpaws
