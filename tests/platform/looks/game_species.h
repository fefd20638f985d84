/*
 * Reads the species table from the scenes directory on first use, keeps it for the rest of the
 * process, and finds species by name in that one map, which owns them.
 */
#pragma once

// The game's own species, as its scenes declare them, for the animals' tests.

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/looks/animal_species.h"

namespace trackpaws {

inline std::map<std::string, std::unique_ptr<AnimalSpecies>> read_game_species() {
  std::ifstream file(std::string(TRACKPAWS_SCENES_DIR) + "/prefabs/species.json");
  const Json table = Json::parse(file, nullptr, true, true);
  std::map<std::string, std::unique_ptr<AnimalSpecies>> species;
  for (const Json& entry : table.at("resources")) {
    const std::string name = entry.at("name");
    Json data = entry;
    // The reader refuses keys that are not values of a species, so the two that belong to the
    // scene format come out first.
    data.erase("kind");
    data.erase("name");
    species[name].reset(static_cast<AnimalSpecies*>(read_animal_species(name, data).release()));
  }
  return species;
}

inline const std::map<std::string, std::unique_ptr<AnimalSpecies>>& game_species() {
  static const auto all = read_game_species();
  return all;
}

inline const AnimalSpecies& game_species(const std::string& name) {
  return *game_species().at(name);
}

}  // namespace trackpaws
