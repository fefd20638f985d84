#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/physics/shapes.h"

namespace trackpaws {

class PhysicsWorld;

// A shape on an object that the physics step tests against the others. When a pair begins to
// overlap and at least one of the two is a trigger, every component of both objects hears of it
// through on_trigger_entered. Only colliders that are enabled on active objects take part.
class Collider : public Component {
 public:
  glm::vec3 center{0.0f};  // from the object's origin, along its own axes and scale
  bool isTrigger = false;

  ~Collider() override;

  // The shape where the object is now.
  virtual ShapePose world_shape() const = 0;
  // What is wrong with the fields, or empty when the shape can be used.
  virtual std::string shape_problem() const = 0;

 protected:
  void on_activated() override;
  void on_deactivated() override;

 private:
  PhysicsWorld* world_ = nullptr;  // while it takes part
  std::uint64_t id_ = 0;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // grows with the largest of the object's scales

  ShapePose world_shape() const override;
  std::string shape_problem() const override;
};

// A box turned with the object's world rotation.
class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // along the object's axes, before its scale

  ShapePose world_shape() const override;
  std::string shape_problem() const override;
};

}  // namespace trackpaws
