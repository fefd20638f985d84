#pragma once

// Colliders: sphere and box trigger volumes on scene objects.

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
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
  ~Collider() override;

  // The shape where the object is now, worked out again only when the object, its parents or
  // the shape's fields have changed since it was last asked for.
  virtual const ShapePose& world_shape() const = 0;
  // The same shape when it can be tested (its fields are usable and it lies at a finite
  // place), else nullptr.
  const ShapePose* usable_world_shape() const {
    const ShapePose& shape = world_shape();
    return shape_.usable ? &shape : nullptr;
  }
  // Grows whenever world_shape() comes out different from the shape it gave before, so that a
  // caller keeping the number sees a change without keeping the shape.
  std::uint64_t shape_version() const { return shape_.version; }
  // What is wrong with the fields, or empty when the shape can be used.
  virtual std::string shape_problem() const = 0;

 protected:
  void on_activated() override;
  void on_deactivated() override;

  // Where the collider's centre sits in the world, from the object's world values, or from its own
  // transform when it has no parent (`world` null).
  glm::vec3 world_centre(const SceneObject::World* world) const;
  // What world_shape() gives for a shape of the final type `Shape`, whose `dimensions()` are its
  // size fields as they stand and whose `place_shape(shape, world)` writes the shape where the
  // collider now sits over the one made last (a default sphere before the first) and says
  // whether it came out different and whether it lies at a finite place. Known at compile time,
  // neither is a call of its own.
  template <class Shape>
  const ShapePose& world_shape_of(const Shape& collider) const;
  struct Placed {
    bool differs = false;
    bool finite = false;
  };

 private:
  // The last shape worked out and what it was made from: the object's own transform when it has
  // no parent, else its world values' version; the parent; the shape's fields. What a child's
  // step reads comes last, beside the fields below and the shape's own sizes after them.
  struct ShapeCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    ShapePose shape;
    std::uint64_t version = 0;
    std::uint64_t world_version = 0;  // of the object, when it has a parent
    const SceneObject* parent = nullptr;
    glm::vec3 center{0.0f};
    glm::vec3 dimensions{0.0f};
    bool usable = false;
    bool fields_usable = false;  // as shape_problem() found them
    bool made = false;
  };
  // Whether the last shape was made from the object's transform as it stands and these sizes.
  bool shape_current(const glm::vec3& dimensions_now, const SceneObject::World* world) const;
  PhysicsWorld* world_ = nullptr;  // while it takes part
  std::uint64_t id_ = 0;
  mutable ShapeCache shape_;

 public:
  // The scene's fields, after the cache: a step reads them with its last values.
  glm::vec3 center{0.0f};  // from the object's origin, along its own axes and scale
  bool isTrigger = false;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // grows with the largest of the object's scales

  const ShapePose& world_shape() const override;
  std::string shape_problem() const override;

 private:
  friend class Collider;
  // A sphere looks the same however it is turned: its pose keeps the world's axes.
  Placed place_shape(ShapePose& shape, const SceneObject::World* world) const;
  glm::vec3 dimensions() const { return {radius, 0.0f, 0.0f}; }
  float largest_scale(const SceneObject::World* world) const;
};

// A box turned with the object's world rotation.
class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // along the object's axes, before its scale

  const ShapePose& world_shape() const override;
  std::string shape_problem() const override;

 private:
  friend class Collider;
  Placed place_shape(ShapePose& shape, const SceneObject::World* world) const;
  glm::vec3 dimensions() const { return size; }
};

}  // namespace trackpaws
