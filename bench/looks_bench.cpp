// What the animals cost: reading the game's species table and building every species' model,
// as the window does before its first race frame, and one frame's bones of a full field.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/field_codec.h"
#include "platform/looks/animal_species.h"
#include "platform/looks/animal_surface.h"

namespace trackpaws {
namespace {

const Json& species_table() {
  static const Json table = [] {
    std::ifstream file(std::string(TRACKPAWS_SCENES_DIR) + "/prefabs/species.json");
    return Json::parse(file, nullptr, true, true).at("resources");
  }();
  return table;
}

std::vector<std::unique_ptr<Resource>> read_species() {
  std::vector<std::unique_ptr<Resource>> species;
  for (const Json& entry : species_table()) {
    Json data = entry;
    data.erase("kind");
    data.erase("name");
    species.push_back(read_animal_species(entry.at("name"), data));
  }
  return species;
}

// Start-up: the species table read and every species' skin built once, on one core.
void BM_AllAnimalModelsAtStartUp(benchmark::State& state) {
  std::size_t triangles = 0;
  for (auto _ : state) {
    for (const auto& species : read_species())
      triangles +=
          build_animal_surface(static_cast<const AnimalSpecies&>(*species)).indices.size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["species"] = static_cast<double>(species_table().size());
}
BENCHMARK(BM_AllAnimalModelsAtStartUp)->Unit(benchmark::kMillisecond);

// A frame of eight runners in a gallop: their bones posed for this frame.
void BM_FieldOfEightPosed(benchmark::State& state) {
  const auto species = read_species();
  AnimalPose pose;
  pose.feet = {glm::vec2(0.2f, 0.1f), glm::vec2(-0.1f, 0.0f), glm::vec2(0.15f, 0.05f),
               glm::vec2(-0.1f, 0.0f)};
  for (auto _ : state) {
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& kind = static_cast<const AnimalSpecies&>(*species[i % species.size()]);
      benchmark::DoNotOptimize(pose_bones(kind, pose));
    }
  }
}
BENCHMARK(BM_FieldOfEightPosed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
