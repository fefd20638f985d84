// Tests of the shops' turntable.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "game.h"
#include "menu/turntable.h"
#include "platform/core/runtime.h"
#include "platform/looks/animal_model.h"
#include "platform/looks/animal_surface.h"
#include "platform/looks/game_species.h"

namespace trackpaws {
namespace {

// A shown model turns at its rate in game time, about its own up axis, and stands still while
// the game is paused.
TEST(Turntable, TurnsAtItsRateInGameTime) {
  Runtime rt;
  install_game(rt);
  SceneObject* model = nullptr;
  rt.scenes().register_scene("Stand", [&](Scene& scene) {
    model = &scene.create_object("Model");
    model->add_component<Turntable>().degreesPerSecond = 90.0f;
  });
  rt.scenes().load("Stand");
  rt.frame(0.5);  // swaps the scene in
  const glm::vec3 start = model->forward();
  for (int i = 0; i < 10; ++i)
    rt.frame(0.1);
  const float turned = glm::degrees(std::acos(glm::dot(start, model->forward())));
  EXPECT_NEAR(turned, 90.0f, 0.5f);
  EXPECT_NEAR(model->forward().y, 0.0f, 1e-5f);

  const glm::vec3 paused = model->forward();
  rt.set_time_scale(0.0f);
  rt.frame(0.1);
  EXPECT_NEAR(glm::distance(paused, model->forward()), 0.0f, 1e-6f);
}

// The model a turntable of `fit_radius` shows, once the stand has started.
AnimalModel& fitted_model(Runtime& rt, const AnimalSpecies& species, float fit_radius) {
  AnimalModel* model = nullptr;
  rt.scenes().register_scene("Stand", [&](Scene& scene) {
    SceneObject& shown = scene.create_object("Model");
    model = &shown.add_component<AnimalModel>();
    model->species = const_cast<AnimalSpecies*>(&species);
    shown.add_component<Turntable>().fitRadius = fit_radius;
  });
  rt.scenes().load("Stand");
  rt.frame(0.1);
  rt.frame(0.1);
  return *model;
}

// Every species, from a rabbit to a tiger, fills the stand alike: as it turns, its farthest
// point sweeps inside the fit radius, short of the stand's 0.95 m rim, and no ear or tail rises
// above the fit height; each is held by one of the two.
TEST(Turntable, FitsEveryAnimalToTheStand) {
  for (const auto& [name, species] : game_species()) {
    SCOPED_TRACE(name);
    Runtime rt;
    install_game(rt);
    const AnimalModel& model = fitted_model(rt, *species, 0.85f);
    const AnimalSurface skin = build_animal_surface(*species);
    float reach = 0.0f, top = 0.0f;
    for (const SkinVertex& vertex : skin.vertices) {
      reach = std::max(reach, glm::length(glm::vec2(vertex.position.x, vertex.position.z)));
      top = std::max(top, vertex.position.y);
    }
    EXPECT_LE(reach * model.scale, 0.85f);
    EXPECT_LE(top * model.scale, 1.1f);
    EXPECT_TRUE(reach * model.scale >= 0.7f || top * model.scale >= 0.95f)
        << "reach " << reach * model.scale << ", height " << top * model.scale;
  }
}

// A fit radius of 0 keeps the scale the scene gave the model.
TEST(Turntable, FitRadiusZeroKeepsTheModelsScale) {
  Runtime rt;
  install_game(rt);
  EXPECT_EQ(fitted_model(rt, game_species("Tiger"), 0.0f).scale, 1.0f);
}

}  // namespace
}  // namespace trackpaws
