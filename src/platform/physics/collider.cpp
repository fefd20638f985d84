#include "platform/physics/collider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"

namespace trackpaws {

namespace {

// Where a collider's local frame sits in the world: its centre, its axes and its scale per axis.
struct WorldFrame {
  glm::vec3 centre;
  glm::mat3 axes;
  glm::vec3 scale;
};

WorldFrame world_frame(const SceneObject& object, glm::vec3 center) {
  if (!object.parent()) {
    const glm::mat3 axes = glm::mat3_cast(object.local_rotation);
    return {object.local_position + axes * (object.local_scale * center), axes,
            glm::abs(object.local_scale)};
  }
  const glm::mat4 m = object.world_matrix();
  return {
      glm::vec3(m * glm::vec4(center, 1.0f)),
      glm::mat3_cast(object.rotation()),
      {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))}};
}

std::string number_text(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

bool usable_length(float value) {
  return std::isfinite(value) && value >= 0.0f;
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

ShapePose SphereCollider::world_shape() const {
  const WorldFrame frame = world_frame(object(), center);
  const float scale = std::max({frame.scale.x, frame.scale.y, frame.scale.z});
  return {ShapeKind::Sphere, frame.centre, frame.axes, glm::vec3(0.0f), radius * scale};
}

std::string SphereCollider::shape_problem() const {
  if (usable_length(radius)) return {};
  return "radius must be a finite number of 0 or more, got " + number_text(radius);
}

ShapePose BoxCollider::world_shape() const {
  const WorldFrame frame = world_frame(object(), center);
  return {ShapeKind::Box, frame.centre, frame.axes, 0.5f * size * frame.scale, 0.0f};
}

std::string BoxCollider::shape_problem() const {
  if (usable_length(size.x) && usable_length(size.y) && usable_length(size.z)) return {};
  return "size must be 3 finite numbers of 0 or more, got [" + number_text(size.x) + ", " +
         number_text(size.y) + ", " + number_text(size.z) + "]";
}

}  // namespace trackpaws
