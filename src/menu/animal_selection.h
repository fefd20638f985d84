#pragma once

// AnimalSelection: the runner kind carousel.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace trackpaws {

class SceneObject;
class SoundSource;
class UiText;

// The runner selection: a carousel of the runner kinds, one 3D model each, leading on to the
// runner shop of the kind shown or back to the race-mode panel.
class AnimalSelection : public Component {
 public:
  SceneObject* AnimalSelectionPanel = nullptr;
  SceneObject* RaceMode = nullptr;
  SceneObject* Next = nullptr;
  SceneObject* Previous = nullptr;
  SceneObject* StoreCamera = nullptr;
  SceneObject* AnimalCamera = nullptr;
  SceneObject* DogBox = nullptr;
  SceneObject* MenuAnimals = nullptr;
  // One entry per kind in each list, in carousel order.
  std::vector<SceneObject*> AnimalModels;
  std::vector<SceneObject*> AnimalStore;
  std::vector<SceneObject*> animalBreedLoading;
  SceneObject* raceModeLoading = nullptr;
  std::vector<std::string> AnimalName;
  UiText* cashText = nullptr;
  UiText* nameText = nullptr;
  int index = 0;
  SoundSource* ClickSound = nullptr;

  void NextAnimal();
  void PreviuosAnimal();
  void NextFromAnimalSelection();
  void BackFromAnimalSelection();
  void ButtonClick();

 protected:
  void on_created() override;
  void on_activated() override;

 private:
  // Kinds with an entry in all four lists.
  int kind_count() const;
  bool has_shown_kind() const { return index >= 0 && index < kind_count(); }
  void show_kind(int kind);
};

}  // namespace trackpaws
