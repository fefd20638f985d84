#pragma once

// sceneManager, SetLevel and textureManager: the race scene's environment by level.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class SceneObject;
class SkyMaterial;

// Picks the race scene's environment by the quick-race level: which world is switched on, where
// the player starts, the sky and the ambient light. Levels without a row leave the scene as built.
class sceneManager : public Component {
 public:
  SceneObject* LevelOne = nullptr;  // levels 1 to 3
  SceneObject* LevelTwo = nullptr;  // levels 7 to 9
  SceneObject* PlayerPointOne = nullptr;
  SceneObject* PlayerPointTwo = nullptr;
  SceneObject* Player = nullptr;
  SceneObject* fx = nullptr;  // optional; off for level 9
  SkyMaterial* SkyBoxOne = nullptr;
  SkyMaterial* SkyBoxTwo = nullptr;
  SceneObject* TerrainOne = nullptr;  // optional; on for level 2
  SceneObject* TerrainTwo = nullptr;  // optional; on for level 8

 protected:
  void on_created() override;
  void on_start() override;

 private:
  // The reference, or nullptr with a log line naming the field the scene left empty.
  template <class T>
  T* required(T* reference, const char* field, int level);
};

// Switches on the level chosen on the level objective panel and moves the player to its start,
// each time something in the scene calls SetLevels.
class SetLevel : public Component {
 public:
  std::vector<SceneObject*> Levels;  // by zero-based level index
  std::vector<SceneObject*> PlayerPosition;
  SceneObject* Player = nullptr;
  int cur_level = 0;

  void SetLevels();

 protected:
  void on_start() override;
};

// On the very first race of an installation: the two tutorial panels for 25 seconds, then the
// practice ride of "WinterScene".
class textureManager : public Component {
 public:
  SceneObject* RotationTexture = nullptr;
  SceneObject* MovementTexture = nullptr;
  SceneObject* GameUI = nullptr;
  SceneObject* MapCamera = nullptr;
  SceneObject* Demo = nullptr;
  SceneObject* Wait = nullptr;

  Routine Tutorial();

 protected:
  void on_created() override;
};

// Registers sceneManager, SetLevel and textureManager.
void install_level_setup(Runtime& runtime);

}  // namespace trackpaws
