/*
 * Carries out changes to a node of the scene tree and keeps its derived state in step. Transform
 * setters mark a subtree stale, and world values are worked out on the next read, going up through
 * the parents. Changes of activity or parent first settle the active flags of the whole subtree
 * and then run component hooks, which may themselves change the tree. Changes that can alter a
 * search result are reported to the scene through note_layout_changed.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/component.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace trackpaws {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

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
  // The walk starts at the new parent itself, so putting an object under itself is caught too. A
  // null parent skips the loop and makes the object a root.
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
  // Local values are kept, but the world values depended on the old parent.
  mark_stale();
  scene_->note_layout_changed();
  // Last, because it may run hooks, and they should see the finished links.
  update_hierarchy_state();
}

// For "Panel/Label" the first round steps to the child Panel and leaves "Label", and the second
// steps to Label. Each step takes the first child of that name and never goes back to try a
// namesake. Inactive children count, and an empty path gives nullptr.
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

// Only marks the subtree and tells the scene; the objects stay alive until
// SceneManager::remove_destroyed takes them out, so pointers to them hold for the rest of the
// call.
void SceneObject::destroy() {
  destroy_requested_ = true;
  for (const auto& c : components_)
    c->leaving_ = true;
  scene_->note_destroy_requested();
  for (SceneObject* child : children_)
    child->destroy();
}

// The flag is kept on the root and read from there. An object later put under another root follows
// that root's flag instead of its own.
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
// Translation * rotation * scale, written out: the three columns of the rotation scaled, and the
// position.
glm::mat4 local_matrix(const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& scale) {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  return {glm::vec4(turn[0] * scale.x, 0.0f), glm::vec4(turn[1] * scale.y, 0.0f),
          glm::vec4(turn[2] * scale.z, 0.0f), glm::vec4(position, 1.0f)};
}

// The turn of a transform whose bottom row is 0 0 0 1, as every world matrix's is, applied to a
// column's x, y and z.
glm::vec3 turned(const glm::mat4& a, const glm::vec4& v) {
  return glm::vec3(a[0]) * v.x + glm::vec3(a[1]) * v.y + glm::vec3(a[2]) * v.z;
}

// The product of two such transforms.
glm::mat4 affine_product(const glm::mat4& a, const glm::mat4& b) {
  // The first three columns are directions and are just turned; the fourth is a position, so a's
  // own position is added.
  return {glm::vec4(turned(a, b[0]), 0.0f), glm::vec4(turned(a, b[1]), 0.0f),
          glm::vec4(turned(a, b[2]), 0.0f), glm::vec4(turned(a, b[3]) + glm::vec3(a[3]), 1.0f)};
}
}  // namespace

// Set before the children are visited. mark_stale skips children already marked, which is right
// only while everything below a stale object is stale too.
void SceneObject::mark_subtree_stale() {
  stale_ = true;
  for (SceneObject* child : children_)
    child->mark_stale();
}

void SceneObject::refresh_world() const {
  const glm::mat4 local = local_matrix(local_position_, local_rotation_, local_scale_);
  if (parent_) {
    // Brings the parent up to date first, and through it all above, so an object is never fresh
    // under a stale parent. Otherwise mark_stale could stop too early and miss it.
    const World& above = parent_->world();
    world_.matrix = affine_product(above.matrix, local);
    // Kept as its own product because the matrix also holds scale and can't give the rotation back
    // directly.
    world_.rotation = above.rotation * local_rotation_;
  } else {
    world_.matrix = local;
    world_.rotation = local_rotation_;
  }
  ++world_.version;
  stale_ = false;
  inverse_current_ = false;
}

const glm::mat4& SceneObject::inverse_world_matrix() const {
  // Must come before the flag is tested: it may refresh the world values, which clears
  // inverse_current_.
  const glm::mat4& matrix = world_matrix();
  if (!inverse_current_) {
    inverse_ = glm::inverse(matrix);
    inverse_current_ = true;
  }
  return inverse_;
}

glm::vec3 SceneObject::position() const {
  // Needs only the parent's matrix, so reading a position doesn't refresh this object's own world
  // values.
  if (!parent_) return local_position_;
  return glm::vec3(parent_->world_matrix() * glm::vec4(local_position_, 1.0f));
}

// Under an unturned, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored as
// the local position (2, 0, 0).
void SceneObject::set_position(const glm::vec3& world) {
  set_local_position(parent_ ? glm::vec3(parent_->inverse_world_matrix() * glm::vec4(world, 1.0f))
                             : world);
}

void SceneObject::set_rotation(const glm::quat& world) {
  // The world rotation is parent * local, so the parent's inverse goes on the left.
  set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void SceneObject::set_pose(const glm::vec3& world_position, const glm::quat& world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

Component& SceneObject::add_component(std::unique_ptr<Component> component,
                                      const ComponentType* type) {
  Component& added = *components_.emplace_back(std::move(component));
  // The links are filled in before registration and hooks, which may use them. A component added
  // to an object already marked for destruction starts out as leaving.
  added.object_ = this;
  added.runtime_ = &runtime();
  added.leaving_ = destroy_requested_;
  // typeid on the reference gives the component's actual class, so the lookup works without a type
  // passed in.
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
  // Listed up front because a handler may change the tree during the walk. The active flag is
  // tested again below, since an earlier handler may have switched a receiver off.
  std::vector<SceneObject*> receivers;
  visit_subtree(false,
                [&](const SceneObject& o) { receivers.push_back(const_cast<SceneObject*>(&o)); });
  for (SceneObject* o : receivers) {
    if (!o->active_in_hierarchy_) continue;
    // By index, as a handler may add a component and move the vector's storage; the added one is
    // called as well.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      o->components_[i]->call(name, arg);
  }
}

void SceneObject::update_hierarchy_state() {
  std::vector<SceneObject*> changed;
  collect_changes(!parent_ || parent_->active_in_hierarchy_, changed);
  // Before the scene starts only the flags are updated, and no hooks run.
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
  // An object whose flag doesn't change can't change anything below it, so the walk ends there.
  // Switching off a parent, for example, passes over a child that was already off by itself.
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
  // A second pass, so every component is created before the first is activated. It stops once a
  // hook switches the object off.
  for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
    components_[i]->run_activated();
}

void SceneObject::became_inactive() {
  for (std::size_t i = 0; i < components_.size(); ++i)
    components_[i]->run_deactivated();
  // After the hooks, so routines they start are stopped too.
  for (const auto& c : components_)
    runtime().routines().stop_all(*c);
}

}  // namespace trackpaws
