/*
 * Turns a collider's fields and its object's transform into the ShapePose that physics tests, and
 * keeps the collider registered with PhysicsWorld from activation to deactivation. world_shape()
 * asks the subclass's placed() for a new shape only when the cached inputs differ, then stores it
 * with its usability and a version that the physics step compares.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace trackpaws {

namespace {

std::string number_text(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Zero passes, so a flat box is usable; NaN and infinity are not.
bool usable_length(float value) {
  return std::isfinite(value) && value >= 0.0f;
}

}  // namespace

// world_ is null after deactivation, so this removes the body only when the collider dies while
// still registered.
Collider::~Collider() {
  if (world_) world_->remove(id_);
}

// The world keeps this collider's address and hands out a new id each time, so a reactivated
// collider counts as new to the next step.
void Collider::on_activated() {
  world_ = &runtime().state<PhysicsWorld>();
  id_ = world_->add(*this);
}

void Collider::on_deactivated() {
  world_->remove(id_);
  world_ = nullptr;
}

const ShapePose& Collider::world_shape() const {
  const SceneObject& o = object();
  const SceneObject::World& world = o.world();
  const glm::vec3 now = dimensions();
  // The fields are compared by value because writing them does not touch the world version. A
  // subclass must return from dimensions() every size field that its placed() or shape_problem()
  // reads.
  if (cache_.made && cache_.world_version == world.version && cache_.center == center &&
      cache_.dimensions == now) {
    return cache_.shape;
  }
  const ShapePose shape = placed(o.parent() ? &world : nullptr);
  // Turning a parentless sphere whose center is zero gives an equal shape, so the version stays
  // and the step does not count it as changed.
  if (!cache_.made || shape != cache_.shape) ++cache_.version;
  cache_.shape = shape;
  cache_.world_version = world.version;
  cache_.center = center;
  cache_.dimensions = now;
  cache_.usable = shape_problem().empty() && is_finite(shape);
  cache_.made = true;
  return cache_.shape;
}

// Under a parent, the world matrix times (center, 1) without its fourth row, which nothing reads.
glm::vec3 Collider::world_centre(const SceneObject::World* world) const {
  if (!world) {
    const SceneObject& o = object();
    return o.local_position() + glm::mat3_cast(o.local_rotation()) * (o.local_scale() * center);
  }
  const glm::mat4& m = world->matrix;
  return (glm::vec3(m[0]) * center.x + glm::vec3(m[1]) * center.y) +
         (glm::vec3(m[2]) * center.z + glm::vec3(m[3]));
}

ShapePose SphereCollider::placed(const SceneObject::World* world) const {
  return {.kind = ShapeKind::Sphere,
          .centre = world_centre(world),
          .radius = radius * largest_scale(world)};
}

// The largest of the object's world scales along its axes: under a parent, the length of the
// longest of the world matrix's turned columns.
float SphereCollider::largest_scale(const SceneObject::World* world) const {
  if (!world) {
    const glm::vec3 scale = glm::abs(object().local_scale());
    // Scale (1, -3, 2) gives 3, so a radius of 0.5 becomes 1.5.
    return std::max({scale.x, scale.y, scale.z});
  }
  const glm::mat4& m = world->matrix;
  const glm::vec3 x(m[0]), y(m[1]), z(m[2]);
  return std::sqrt(std::max({glm::dot(x, x), glm::dot(y, y), glm::dot(z, z)}));
}

std::string SphereCollider::shape_problem() const {
  if (usable_length(radius)) return {};
  return "radius must be a finite number of 0 or more, got " + number_text(radius);
}

ShapePose BoxCollider::placed(const SceneObject::World* world) const {
  const SceneObject& o = object();
  const glm::mat3 axes = glm::mat3_cast(world ? world->rotation : o.local_rotation());
  // Column lengths give the scale without its sign: size 2 at scale 3 makes a half size of 3.
  const glm::vec3 scale = world ? glm::vec3(glm::length(glm::vec3(world->matrix[0])),
                                            glm::length(glm::vec3(world->matrix[1])),
                                            glm::length(glm::vec3(world->matrix[2])))
                                : glm::abs(o.local_scale());
  return {axes, 0.5f * size * scale, ShapeKind::Box, world_centre(world), 0.0f};
}

std::string BoxCollider::shape_problem() const {
  if (usable_length(size.x) && usable_length(size.y) && usable_length(size.z)) return {};
  return "size must be 3 finite numbers of 0 or more, got [" + number_text(size.x) + ", " +
         number_text(size.y) + ", " + number_text(size.z) + "]";
}

}  // namespace trackpaws
