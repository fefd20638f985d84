#pragma once

// Colliders: sphere and box trigger volumes on scene objects.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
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

  // The shape where the object is now, worked out again only once the object's world values or
  // the shape's fields have changed since it was last asked for.
  const ShapePose& world_shape() const;
  // The same shape when it can be tested (its fields are usable and it lies at a finite
  // place), else nullptr.
  const ShapePose* usable_world_shape() const {
    const ShapePose& shape = world_shape();
    return cache_.usable ? &shape : nullptr;
  }
  // Grows whenever world_shape() comes out different from the shape it gave before, so that a
  // caller keeping the number sees a change without keeping the shape.
  std::uint64_t shape_version() const { return cache_.version; }
  // What is wrong with the fields, or empty when the shape can be used.
  virtual std::string shape_problem() const = 0;

 protected:
  void on_activated() override;
  void on_deactivated() override;

  // The shape's size fields as they stand.
  virtual glm::vec3 dimensions() const = 0;
  // The shape where the collider now sits, from the object's world values, or from its own
  // transform when it has no parent (`world` null).
  virtual ShapePose placed(const SceneObject::World* world) const = 0;
  glm::vec3 world_centre(const SceneObject::World* world) const;

 private:
  // The last shape worked out and what it was made from.
  struct ShapeCache {
    ShapePose shape;
    std::uint64_t version = 0;
    std::uint64_t world_version = 0;
    glm::vec3 center{0.0f};
    glm::vec3 dimensions{0.0f};
    bool usable = false;
    bool made = false;
  };

  PhysicsWorld* world_ = nullptr;  // while it takes part
  std::uint64_t id_ = 0;
  mutable ShapeCache cache_;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // grows with the largest of the object's scales

  std::string shape_problem() const override;

 protected:
  glm::vec3 dimensions() const override { return {radius, 0.0f, 0.0f}; }
  // A sphere looks the same however it is turned: its pose keeps the world's axes.
  ShapePose placed(const SceneObject::World* world) const override;

 private:
  float largest_scale(const SceneObject::World* world) const;
};

// A box turned with the object's world rotation.
class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // along the object's axes, before its scale

  std::string shape_problem() const override;

 protected:
  glm::vec3 dimensions() const override { return size; }
  ShapePose placed(const SceneObject::World* world) const override;
};

}  // namespace trackpaws
