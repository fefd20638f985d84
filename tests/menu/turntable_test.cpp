// Tests of the shops' turntable.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game.h"
#include "menu/turntable.h"
#include "platform/core/runtime.h"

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

}  // namespace
}  // namespace trackpaws
