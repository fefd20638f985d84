// What the animals cost: reading the game's species table and building every species' model,
// as the window does before its first race frame, and one frame's poses of a full field.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/field_codec.h"
#include "platform/looks/animal_species.h"
#include "platform/render/animal_body.h"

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

// Start-up: the species table read and every species built once.
void BM_AllAnimalModelsAtStartUp(benchmark::State& state) {
  const Color body{0.8f, 0.5f, 0.2f, 1.0f}, accent{0.1f, 0.1f, 0.1f, 1.0f};
  std::size_t parts = 0;
  for (auto _ : state) {
    for (const auto& species : read_species()) {
      parts += animal_parts(static_cast<const AnimalSpecies&>(*species), {}, body, accent).size();
    }
    benchmark::DoNotOptimize(parts);
  }
  state.counters["species"] = static_cast<double>(species_table().size());
}
BENCHMARK(BM_AllAnimalModelsAtStartUp)->Unit(benchmark::kMicrosecond);

// A frame of eight runners in a gallop: their parts built in this frame's pose.
void BM_FieldOfEightPosed(benchmark::State& state) {
  const auto species = read_species();
  AnimalPose pose;
  pose.legs = {0.6f, -0.4f, 0.5f, -0.3f};
  const Color body{0.8f, 0.5f, 0.2f, 1.0f}, accent{0.1f, 0.1f, 0.1f, 1.0f};
  for (auto _ : state) {
    std::size_t parts = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& kind = static_cast<const AnimalSpecies&>(*species[i % species.size()]);
      parts += animal_parts(kind, pose, body, accent, body).size();
    }
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_FieldOfEightPosed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
