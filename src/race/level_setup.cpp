/*
 * Dresses the race scene for the level held in the preferences and registers the three components
 * that do it. sceneManager reads the LevelNumber key: on_created switches on an extra terrain for
 * two of the levels, and on_start finds the level's row in kRows and applies its world, start
 * point, light and sky. SetLevel works from a separate key, LevelNum, used as a zero-based index,
 * and changes the scene only when SetLevels is called. textureManager shows the tutorial while the
 * GameStart key is still 0, then loads the practice scene.
 */
#include "race/level_setup.h"

#include <optional>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/view/lighting.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
// One of the two environments and the fields that hold its parts, named for the log.
struct World {
  // Pointers to members, so the tables below can be constants with no sceneManager at hand;
  // on_start applies them to its own object with this->*.
  SceneObject* sceneManager::*world;
  const char* world_field;
  SceneObject* sceneManager::*start;
  const char* start_field;
  SkyMaterial* sceneManager::*sky;
  const char* sky_field;
};

constexpr World kFirstWorld{&sceneManager::LevelOne,       "LevelOne",
                            &sceneManager::PlayerPointOne, "PlayerPointOne",
                            &sceneManager::SkyBoxOne,      "SkyBoxOne"};
constexpr World kSecondWorld{&sceneManager::LevelTwo,       "LevelTwo",
                             &sceneManager::PlayerPointTwo, "PlayerPointTwo",
                             &sceneManager::SkyBoxTwo,      "SkyBoxTwo"};

// What the race scene looks like at one quick-race level; a level without a row is left as built.
struct Row {
  int level;
  const World* world;
  std::optional<float> ambient;  // none keeps the scene's own
  bool effects_off = false;
};

// Levels 4 to 6 have no row, so for level 5 row_for returns nullptr and on_start changes nothing.
// Level 0, the default when no level is stored, ends the same way.
constexpr Row kRows[] = {
    {1, &kFirstWorld, 0.9f},          {2, &kFirstWorld, 3.0f},
    {3, &kFirstWorld, 2.25f},         {7, &kSecondWorld, std::nullopt},
    {8, &kSecondWorld, std::nullopt}, {9, &kSecondWorld, std::nullopt, true},
};

const Row* row_for(int level) {
  for (const Row& row : kRows) {
    if (row.level == level) return &row;
  }
  return nullptr;
}

constexpr int kTerrainOneLevel = 2;
constexpr int kTerrainTwoLevel = 8;
// Bounds the zero-based index of SetLevels, so 0 to 11 are accepted.
constexpr int kLevelCount = 12;
constexpr double kTutorialSeconds = 25.0;
constexpr const char* kPracticeScene = "WinterScene";
// The line testers look for when a level is chosen: these words, then the index, no space.
constexpr const char* kLevelLogText = "Level Number";

int quick_race_level(Runtime& runtime) {
  return runtime.preferences().get_int(keys::LevelNumber, 0);
}
}  // namespace

void sceneManager::on_created() {
  const int level = quick_race_level(runtime());
  if (level == kTerrainOneLevel) set_active(TerrainOne, true);
  if (level == kTerrainTwoLevel) set_active(TerrainTwo, true);
}

void sceneManager::on_start() {
  const int level = quick_race_level(runtime());
  const Row* row = row_for(level);
  if (!row) return;
  const World& world = *row->world;
  set_active(required(this->*world.world, world.world_field, level), true);
  if (row->effects_off) set_active(fx, false);
  // Fetched before the test below, so that an empty start point and an empty Player each get their
  // own log line. The player is moved only when both are set.
  SceneObject* start = required(this->*world.start, world.start_field, level);
  if (required(Player, "Player", level) && start) Player->set_position(start->position());
  RenderSettings& settings = runtime().state<RenderSettings>();
  // Level 2 sets 3.0 here, while level 7 has no figure and keeps the light the scene came with. A
  // missing sky likewise leaves the current skybox in place.
  if (row->ambient) settings.ambientIntensity = *row->ambient;
  if (SkyMaterial* sky = required(this->*world.sky, world.sky_field, level)) settings.skybox = sky;
}

// Serves scene objects and sky materials alike. The body can stay in this source file because the
// template is private and its callers are all here. An empty reference is logged and handed back
// as nullptr, so a caller that dereferences the result must test it first.
template <class T>
T* sceneManager::required(T* reference, const char* field, int level) {
  if (!reference) {
    runtime().log().write("sceneManager on \"" + object().path() + "\": " + field +
                          " is not set, so level " + std::to_string(level) + " goes without it");
  }
  return reference;
}

// Takes the index once, at the start; SetLevels reads the preference afresh and does not update
// cur_level.
void SetLevel::on_start() {
  cur_level = runtime().preferences().get_int(keys::LevelNum, 0);
}

void SetLevel::SetLevels() {
  const int level = runtime().preferences().get_int(keys::LevelNum, 0);
  // The sign is tested before the cast, since a negative level would turn into a huge unsigned
  // index.
  if (level >= 0 && level < kLevelCount) {
    const auto index = static_cast<std::size_t>(level);
    // A list shorter than the levels, or an empty entry, leaves that step out.
    if (index < Levels.size()) set_active(Levels[index], true);
    if (Player && index < PlayerPosition.size() && PlayerPosition[index])
      Player->set_position(PlayerPosition[index]->position());
  }
  // Written for an index out of range too, so the log shows what was asked for. Index 3 gives
  // "Level Number3".
  runtime().log().write(kLevelLogText + std::to_string(level));
}

void textureManager::on_created() {
  // The routine is started by name, so this string must match the one registered in
  // install_level_setup.
  if (runtime().preferences().get_int(keys::GameStart, 0) == 0) start_routine("Tutorial");
}

Routine textureManager::Tutorial() {
  set_active(RotationTexture, true);
  set_active(MovementTexture, true);
  set_active(Demo, true);
  set_active(GameUI, false);
  set_active(MapCamera, false);
  co_await wait_seconds(kTutorialSeconds);
  set_active(Wait, true);
  // Written only once the panels have had their full time: leaving early shows them again.
  runtime().preferences().set_int(keys::GameStart, 1);
  runtime().scenes().load_async(kPracticeScene);
}

void install_level_setup(Runtime& runtime) {
  Registry& registry = runtime.registry();
  using S = sceneManager;
  registry.add<S>("sceneManager")
      .field("LevelOne", &S::LevelOne)
      .field("LevelTwo", &S::LevelTwo)
      .field("PlayerPointOne", &S::PlayerPointOne)
      .field("PlayerPointTwo", &S::PlayerPointTwo)
      .field("Player", &S::Player)
      .field("fx", &S::fx)
      .field("SkyBoxOne", &S::SkyBoxOne)
      .field("SkyBoxTwo", &S::SkyBoxTwo)
      .field("TerrainOne", &S::TerrainOne)
      .field("TerrainTwo", &S::TerrainTwo);
  registry.add<SetLevel>("SetLevel")
      .field("Levels", &SetLevel::Levels)
      .field("PlayerPosition", &SetLevel::PlayerPosition)
      .field("Player", &SetLevel::Player)
      .field("cur_level", &SetLevel::cur_level)
      .handler("SetLevels", &SetLevel::SetLevels);
  using T = textureManager;
  registry.add<T>("textureManager")
      .field("RotationTexture", &T::RotationTexture)
      .field("MovementTexture", &T::MovementTexture)
      .field("GameUI", &T::GameUI)
      .field("MapCamera", &T::MapCamera)
      .field("Demo", &T::Demo)
      .field("Wait", &T::Wait)
      .routine("Tutorial", &T::Tutorial);
}

}  // namespace trackpaws
