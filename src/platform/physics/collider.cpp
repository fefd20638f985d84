#include "platform/physics/collider.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"

namespace trackpaws {

namespace {

std::string number_text(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

bool usable_length(float value) {
  return std::isfinite(value) && value >= 0.0f;
}

// Whether two sizes hold the same bits, float by float: a size made in registers ({radius, 0, 0})
// is compared there, where a look at its bytes would store it and read it back wider, a stall.
bool same_size(const glm::vec3& a, const glm::vec3& b) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return ((bits(a.x) ^ bits(b.x)) | (bits(a.y) ^ bits(b.y)) | (bits(a.z) ^ bits(b.z))) == 0;
}

}  // namespace

Collider::~Collider() {
  if (world_) world_->remove(id_);
}

void Collider::on_activated() {
  world_ = &runtime().state<PhysicsWorld>();
  id_ = world_->add(*this);
}

void Collider::on_deactivated() {
  world_->remove(id_);
  world_ = nullptr;
}

template <class Shape>
[[gnu::always_inline]] inline const ShapePose& Collider::world_shape_of(
    const Shape& collider) const {
  const SceneObject& o = object();
  const glm::vec3 now = collider.dimensions();
  // A child's world values are its object's to keep: one look brings its parents up to date too,
  // and their version grows with every move of the object or of a parent.
  const SceneObject::World* world = o.parent() ? &o.world() : nullptr;
  if (shape_current(now, world)) return shape_.shape;
  // Most changes are moves: the fields are checked again only when they changed.
  if (!shape_.made || !same_size(shape_.dimensions, now)) {
    shape_.dimensions = now;
    shape_.fields_usable = shape_problem().empty();
  }
  if (!world) {
    shape_.position = o.local_position();
    shape_.rotation = o.local_rotation();
    shape_.scale = o.local_scale();
  }
  shape_.parent = o.parent();
  shape_.world_version = world ? world->version : 0;
  shape_.center = center;
  const Placed placed = collider.place_shape(shape_.shape, world);
  if (placed.differs || !shape_.made) ++shape_.version;
  shape_.usable = shape_.fields_usable && placed.finite;
  shape_.made = true;
  return shape_.shape;
}

inline bool Collider::shape_current(const glm::vec3& dimensions_now,
                                    const SceneObject::World* world) const {
  const SceneObject& o = object();
  if (!shape_.made || shape_.parent != o.parent()) return false;
  // Moves are the common change, so the transform is looked at first.
  const bool placed_alike = world ? shape_.world_version == world->version
                                  : same_bits(shape_.position, o.local_position()) &&
                                        same_bits(shape_.rotation, o.local_rotation()) &&
                                        same_bits(shape_.scale, o.local_scale());
  return placed_alike && same_bits(shape_.center, center) &&
         same_size(shape_.dimensions, dimensions_now);
}

// Under a parent, the x, y and z of the world matrix times (center, 1), each summed in the order
// glm's product sums it; the fourth, which nothing reads, is not worked out.
[[gnu::always_inline]] inline glm::vec3 Collider::world_centre(
    const SceneObject::World* world) const {
  if (!world) {
    const SceneObject& o = object();
    return o.local_position() + glm::mat3_cast(o.local_rotation()) * (o.local_scale() * center);
  }
  const glm::mat4& m = world->matrix;
  return (glm::vec3(m[0]) * center.x + glm::vec3(m[1]) * center.y) +
         (glm::vec3(m[2]) * center.z + glm::vec3(m[3]) * 1.0f);
}

const ShapePose& SphereCollider::world_shape() const {
  return world_shape_of(*this);
}

[[gnu::always_inline]] inline Collider::Placed SphereCollider::place_shape(
    ShapePose& shape, const SceneObject::World* world) const {
  const glm::vec3 centre = world_centre(world);
  const float world_radius = radius * largest_scale(world);
  const bool differs = shape.centre != centre || shape.radius != world_radius;
  shape.centre = centre;
  shape.radius = world_radius;
  // From the values at hand: the shape just written, read back, would wait for its stores.
  return {differs, is_finite_sphere(centre, world_radius)};
}

// The largest of the object's world scales along its axes. Under a parent, the longest of the
// world matrix's turned columns: a square root grows with its argument and rounds exactly, so
// the root of the largest square is the largest root, and one root is taken, not three.
[[gnu::always_inline]] inline float SphereCollider::largest_scale(
    const SceneObject::World* world) const {
  if (!world) {
    const glm::vec3 scale = glm::abs(object().local_scale());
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

const ShapePose& BoxCollider::world_shape() const {
  return world_shape_of(*this);
}

inline Collider::Placed BoxCollider::place_shape(ShapePose& shape,
                                                 const SceneObject::World* world) const {
  const SceneObject& o = object();
  const glm::mat3 axes = glm::mat3_cast(world ? world->rotation : o.local_rotation());
  const glm::vec3 scale = world ? glm::vec3(glm::length(glm::vec3(world->matrix[0])),
                                            glm::length(glm::vec3(world->matrix[1])),
                                            glm::length(glm::vec3(world->matrix[2])))
                                : glm::abs(o.local_scale());
  const ShapePose placed{axes, 0.5f * size * scale, ShapeKind::Box, world_centre(world), 0.0f};
  const bool differs = placed != shape;
  shape = placed;
  return {differs, is_finite(placed)};
}

std::string BoxCollider::shape_problem() const {
  if (usable_length(size.x) && usable_length(size.y) && usable_length(size.z)) return {};
  return "size must be 3 finite numbers of 0 or more, got [" + number_text(size.x) + ", " +
         number_text(size.y) + ", " + number_text(size.z) + "]";
}

}  // namespace trackpaws
