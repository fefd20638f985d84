#include "platform/core/scene_object.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/component.h"
#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
#include "platform/core/scene.h"

namespace trackpaws {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // No object is its own parent, so the first look finds the cache made from something else.
  world_.parent = this;
}

SceneObject::~SceneObject() = default;

Runtime& SceneObject::runtime() const {
  return scene_->runtime();
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : "/" + name_;
}

void SceneObject::set_name(std::string name) {
  name_ = std::move(name);
  scene_->note_layout_changed();
}

void SceneObject::set_tag(std::string tag) {
  tag_ = std::move(tag);
  scene_->note_layout_changed();
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  update_hierarchy_state();
}

void SceneObject::set_parent(SceneObject* parent) {
  if (parent == parent_) return;
  for (const SceneObject* above = parent; above; above = above->parent_) {
    if (above != this) continue;
    // A loop of parents would make every walk up or down the tree endless.
    runtime().log().write("\"" + path() + "\" can't be put under \"" + parent->path() +
                          "\": that is the object itself or one below it");
    return;
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  mark_stale();
  scene_->note_layout_changed();
  update_hierarchy_state();
}

SceneObject* SceneObject::find_child(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    auto it = std::find_if(at->children_.begin(), at->children_.end(),
                           [&](const SceneObject* c) { return c->name_ == part; });
    at = it == at->children_.end() ? nullptr : *it;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

void SceneObject::destroy() {
  destroy_requested_ = true;
  for (const auto& c : components_)
    c->leaving_ = true;
  scene_->note_destroy_requested();
  for (SceneObject* child : children_)
    child->destroy();
}

void SceneObject::set_survives_scene_changes(bool survives) {
  SceneObject* root = this;
  while (root->parent_)
    root = root->parent_;
  root->survives_ = survives;
}

bool SceneObject::survives_scene_changes() const {
  const SceneObject* root = this;
  while (root->parent_)
    root = root->parent_;
  return root->survives_;
}

namespace {
// Whether none of the values is a NaN or an infinity, whose exponent bits are all ones; one
// branch for all of them.
bool finite(const float* values, int count) {
  std::uint32_t not_finite = 0;
  for (int i = 0; i < count; ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(values[i]);
    not_finite |= static_cast<std::uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
  }
  return not_finite == 0;
}

bool finite(const glm::vec3& v) {
  return finite(&v.x, 3);
}

bool finite(const glm::quat& q) {
  return finite(&q.x, 4);
}

// The local matrix is finite only if the rotation is: each column is made from all of it.
bool finite(const glm::mat4& m) {
  return finite(&m[0][0], 16);
}

// Translation * rotation * scale, written out: the three columns of the rotation scaled, and the
// position.
glm::mat4 local_matrix(const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& scale) {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  return {glm::vec4(turn[0] * scale.x, 0.0f), glm::vec4(turn[1] * scale.y, 0.0f),
          glm::vec4(turn[2] * scale.z, 0.0f), glm::vec4(position, 1.0f)};
}

// The turn of a transform whose bottom row is 0 0 0 1, as every world matrix's is, applied to a
// column's x, y and z: the multiplies by that row are left out.
glm::vec3 turned(const glm::mat4& a, const glm::vec4& v) {
  return glm::vec3(a[0]) * v.x + glm::vec3(a[1]) * v.y + glm::vec3(a[2]) * v.z;
}

// The last column of a times b, b's position carried into a's space.
glm::vec4 moved(const glm::mat4& a, const glm::vec4& position) {
  return glm::vec4(turned(a, position) + glm::vec3(a[3]), 1.0f);
}

// The product of two such transforms.
glm::mat4 affine_product(const glm::mat4& a, const glm::mat4& b) {
  return {glm::vec4(turned(a, b[0]), 0.0f), glm::vec4(turned(a, b[1]), 0.0f),
          glm::vec4(turned(a, b[2]), 0.0f), moved(a, b[3])};
}
}  // namespace

void SceneObject::mark_subtree_stale() {
  stale_ = true;
  for (SceneObject* child : children_)
    child->mark_stale();
}

void SceneObject::refresh_world() const {
  if (!stale_) return;
  const SceneObject* parent = parent_;
  if (parent) parent->refresh_world();
  const std::uint64_t parent_version = parent ? parent->world_values_.version : 0;
  // Everything the values were made from, compared at once with one branch: in a steady frame
  // nearly every look finds them all the same.
  const std::uint64_t differ =
      static_cast<std::uint64_t>(world_.parent != parent) |
      (world_.parent_version ^ parent_version) | differing_bits(world_.position, local_position_) |
      differing_bits(world_.rotation, local_rotation_) | differing_bits(world_.scale, local_scale_);
  if (differ != 0) rebuild_world(parent_version);
  stale_ = false;
}

// Apart from the look above, which runs for every stale object up the chain on an ask and so
// stays small.
[[gnu::noinline]] void SceneObject::rebuild_world(std::uint64_t parent_version) const {
  World& values = world_values_;
  // Moved, but turned and scaled as before under a parent that stands as before (a runner on a
  // straight): the turned columns and the rotation, made from the same values, stay as they are.
  const bool only_moved = world_.parent == parent_ && world_.parent_version == parent_version &&
                          same_bits(world_.rotation, local_rotation_) &&
                          same_bits(world_.scale, local_scale_);
  // Finite locals under a plain parent are the world values as they stand; anything else goes
  // through the product with the parent, which spreads a NaN or an infinity as it always has.
  const bool plain_parent = parent_ && parent_->plain_;
  const glm::vec4 position(local_position_, 1.0f);
  if (only_moved) {
    const bool as_it_is = !parent_ || (plain_parent && finite(position));
    values.matrix[3] = as_it_is ? position : moved(parent_->world_values_.matrix, position);
  } else {
    const glm::mat4 local = local_matrix(local_position_, local_rotation_, local_scale_);
    const bool as_they_are = !parent_ || (plain_parent && finite(local));
    values.matrix = as_they_are ? local : affine_product(parent_->world_values_.matrix, local);
    values.rotation =
        as_they_are ? local_rotation_ : parent_->world_values_.rotation * local_rotation_;
    world_.inverse_rotation_current = false;
  }
  world_.inverse_current = false;
  plain_ = (!parent_ || parent_->plain_) && plain_locals();
  world_.position = local_position_;
  world_.rotation = local_rotation_;
  world_.scale = local_scale_;
  world_.parent = parent_;
  world_.parent_version = parent_version;
  ++values.version;
}

bool SceneObject::plain_locals() const {
  return local_position_ == glm::vec3(0.0f) &&
         local_rotation_ == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && local_scale_ == glm::vec3(1.0f);
}

[[gnu::always_inline]] inline glm::vec3 SceneObject::position_under_parent(
    const glm::vec3& world) const {
  parent_->refresh_world();
  if (parent_->plain_ && finite(world)) return world;
  return glm::vec3(parent_->current_inverse_matrix() * glm::vec4(world, 1.0f));
}

[[gnu::always_inline]] inline glm::quat SceneObject::rotation_under_parent(
    const glm::quat& world) const {
  parent_->refresh_world();
  if (parent_->plain_ && finite(world)) return world;
  return parent_->current_inverse_rotation() * world;
}

const glm::mat4& SceneObject::inverse_world_matrix() const {
  refresh_world();
  return current_inverse_matrix();
}

const glm::mat4& SceneObject::current_inverse_matrix() const {
  if (!world_.inverse_current) {
    world_.inverse = glm::inverse(world_values_.matrix);
    world_.inverse_current = true;
  }
  return world_.inverse;
}

const glm::quat& SceneObject::current_inverse_rotation() const {
  if (!world_.inverse_rotation_current) {
    world_.inverse_rotation = glm::inverse(world_values_.rotation);
    world_.inverse_rotation_current = true;
  }
  return world_.inverse_rotation;
}

glm::vec3 SceneObject::position() const {
  if (!parent_) return local_position_;
  const glm::mat4& above = parent_->world_matrix();
  if (parent_->plain_ && finite(local_position_)) return local_position_;
  return glm::vec3(above * glm::vec4(local_position_, 1.0f));
}

void SceneObject::set_position(const glm::vec3& world) {
  set_local_position(parent_ ? position_under_parent(world) : world);
}

void SceneObject::set_rotation(const glm::quat& world) {
  set_local_rotation(parent_ ? rotation_under_parent(world) : world);
}

void SceneObject::set_pose(const glm::vec3& world_position, const glm::quat& world_rotation) {
  local_position_ = parent_ ? position_under_parent(world_position) : world_position;
  local_rotation_ = parent_ ? rotation_under_parent(world_rotation) : world_rotation;
  mark_stale();
}

Component& SceneObject::add_component(std::unique_ptr<Component> component,
                                      const ComponentType* type) {
  Component& added = *components_.emplace_back(std::move(component));
  added.object_ = this;
  added.runtime_ = &runtime();
  added.leaving_ = destroy_requested_;
  added.type_ = type ? type : runtime().registry().find(std::type_index(typeid(added)));
  scene_->register_component(added);
  scene_->note_layout_changed();
  if (scene_->started() && active_in_hierarchy_) {
    added.run_created();
    added.run_activated();
  }
  return added;
}

void SceneObject::broadcast_message(std::string_view name, const HandlerArg& arg) {
  std::vector<SceneObject*> receivers;
  visit_subtree(false,
                [&](const SceneObject& o) { receivers.push_back(const_cast<SceneObject*>(&o)); });
  for (SceneObject* o : receivers) {
    if (!o->active_in_hierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      o->components_[i]->call(name, arg);
  }
}

void SceneObject::update_hierarchy_state() {
  std::vector<SceneObject*> changed;
  collect_changes(!parent_ || parent_->active_in_hierarchy_, changed);
  if (!scene_->started()) return;
  // Every flag is settled before the first hook runs, parents before children.
  for (SceneObject* o : changed) {
    if (o->active_in_hierarchy_) {
      o->became_active();
    } else {
      o->became_inactive();
    }
  }
}

void SceneObject::collect_changes(bool parent_active, std::vector<SceneObject*>& changed) {
  const bool now = parent_active && active_self_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  scene_->note_layout_changed();
  changed.push_back(this);
  for (SceneObject* child : children_)
    child->collect_changes(now, changed);
}

void SceneObject::became_active() {
  for (std::size_t i = 0; i < components_.size(); ++i)
    components_[i]->run_created();
  for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
    components_[i]->run_activated();
}

void SceneObject::became_inactive() {
  for (std::size_t i = 0; i < components_.size(); ++i)
    components_[i]->run_deactivated();
  for (const auto& c : components_)
    runtime().routines().stop_all(*c);
}

}  // namespace trackpaws
