#pragma once

// A runtime with the physics types and a scene of colliders to move about.

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics.h"

namespace trackpaws::physics_test {

// Logs every trigger entry its object hears of, as
// "<object> heard <other object> (<other tag>) via <other collider type>".
class TriggerProbe : public Component {
 public:
  int heard = 0;

  void on_trigger_entered(Component& other) override {
    ++heard;
    runtime().log().write(object().name() + " heard " + other.object().name() + " (" +
                          other.object().tag() + ") via " + other.type_name());
  }
};

// Moves its object by `velocity` units a second every frame, as a racer runs.
class Runner : public Component {
 public:
  glm::vec3 velocity{0.0f};

 protected:
  void on_tick() override {
    object().set_position(object().position() +
                          velocity * static_cast<float>(runtime().delta_time()));
  }
};

// A test object: a collider, a TriggerProbe, and a Runner when it has a velocity.
struct Body {
  std::string name;
  ShapeKind shape = ShapeKind::Sphere;
  glm::vec3 position{0.0f};
  float radius = 0.5f;
  glm::vec3 size{1.0f};
  bool trigger = false;
  glm::vec3 euler{0.0f};
  glm::vec3 scale{1.0f};
  glm::vec3 center{0.0f};
  glm::vec3 velocity{0.0f};
};

inline SceneObject& add_body(Scene& scene, const Body& body, SceneObject* parent = nullptr) {
  SceneObject& object = scene.create_object(body.name, parent);
  object.set_local_position(body.position);
  object.set_local_rotation(rotation_from_euler(body.euler));
  object.set_local_scale(body.scale);
  object.add_component<TriggerProbe>();
  Collider* collider = nullptr;
  if (body.shape == ShapeKind::Sphere) {
    auto& sphere = object.add_component<SphereCollider>();
    sphere.radius = body.radius;
    collider = &sphere;
  } else {
    auto& box = object.add_component<BoxCollider>();
    box.size = body.size;
    collider = &box;
  }
  collider->isTrigger = body.trigger;
  collider->center = body.center;
  if (body.velocity != glm::vec3(0.0f)) object.add_component<Runner>().velocity = body.velocity;
  return object;
}

// A runtime with physics installed, running a scene the test builds at 30 frames a second.
class PhysicsFixture {
 public:
  PhysicsFixture() { install_physics(rt); }

  // Builds the scene, swaps it in and runs its first frame, physics included.
  void play(const std::function<void(Scene&)>& build) {
    rt.scenes().register_scene("Track", build);
    rt.scenes().load("Track");
    frame();
  }
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i)
      rt.frame(1.0 / 30);
  }
  // By path, active or not.
  SceneObject& object(std::string_view path) { return *rt.scenes().current()->object_at(path); }
  int heard(std::string_view path) { return object(path).get_component<TriggerProbe>()->heard; }

  Runtime rt;
};

}  // namespace trackpaws::physics_test
