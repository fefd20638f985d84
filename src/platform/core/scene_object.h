#pragma once

// SceneObject: a node of a scene, with its transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component_type.h"

namespace trackpaws {

class Component;
class Runtime;
class Scene;

template <class T, class... Args>
std::unique_ptr<T> make_component(Args&&... args);

// A node of a scene: name, tag, active flag, parent and children, transform, components.
// It is active in the scene only while it and all its parents are active.
class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  // The path from the root, "/Canvas/PausePanel".
  std::string path() const;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Keeps the local transform; the object moves with its new parent.
  void set_parent(SceneObject* parent);
  // A descendant by relative path, "Panel/Label"; nullptr when there is none.
  SceneObject* find_child(std::string_view path) const;

  Scene& scene() const { return *scene_; }
  Runtime& runtime() const;  // its scene's

  // Takes this object and everything below it out of the scene at the end of the frame: their
  // components are deactivated and then destroyed, their routines and calls by name end, and
  // every reference field that named one of them reads none. Until then the object stays where
  // it is, but its components get no more first-frame initialisation or frame ticks.
  void destroy();
  bool destroy_requested() const { return destroy_requested_; }

  // Marks the whole tree this object belongs to as surviving scene changes.
  void set_survives_scene_changes(bool survives);
  bool survives_scene_changes() const;

  // Transform. Rotations are quaternions; +Z is forward.
  const glm::vec3& local_position() const { return local_position_; }
  void set_local_position(const glm::vec3& position) {
    local_position_ = position;
    mark_stale();
  }
  const glm::quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const glm::quat& rotation) {
    local_rotation_ = rotation;
    mark_stale();
  }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const glm::vec3& scale) {
    local_scale_ = scale;
    mark_stale();
  }

  // World values are cached: worked out again only once this object's local values or its
  // parent have changed since they were last asked for. A change marks the object and everything
  // below it stale.
  struct World {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Grows whenever the world values are worked out again: a cache made from them is stale once
    // this differs from the number it was made at. 0 until they are first worked out.
    std::uint64_t version = 0;
  };
  const World& world() const {
    if (stale_) refresh_world();
    return world_;
  }
  const glm::mat4& world_matrix() const { return world().matrix; }
  std::uint64_t world_version() const { return world().version; }
  // Made once for each world value: children placed in the world ask for it every frame.
  const glm::mat4& inverse_world_matrix() const;
  glm::vec3 position() const;
  void set_position(const glm::vec3& world);
  glm::quat rotation() const { return parent_ ? world().rotation : local_rotation_; }
  void set_rotation(const glm::quat& world);
  // Both of the above.
  void set_pose(const glm::vec3& world_position, const glm::quat& world_rotation);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Components, in the order they were added.
  template <class T, class... Args>
  T& add_component(Args&&... args);
  Component& add_component(std::unique_ptr<Component> component, const ComponentType* type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  // This object's and its descendants' components of type T, depth first.
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;

  // Calls the handler `name` on every component that has it, on this object and every active
  // object below it. Inactive objects receive nothing.
  void broadcast_message(std::string_view name, const HandlerArg& arg = {});

 private:
  friend class Scene;

  template <class Visit>
  void visit_subtree(bool include_inactive, Visit&& visit) const;
  void update_hierarchy_state();
  void collect_changes(bool parent_active, std::vector<SceneObject*>& changed);
  void became_active();
  void became_inactive();
  // Marks this object and everything below it stale; a stale object's descendants are all
  // stale, so the walk stops at a subtree already marked.
  void mark_stale() {
    if (!stale_) mark_subtree_stale();
  }
  void mark_subtree_stale();
  void refresh_world() const;

  SceneObject* parent_ = nullptr;
  Scene* scene_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  mutable World world_;
  mutable bool stale_ = true;  // the world values are to be worked out again
  mutable bool inverse_current_ = false;
  mutable glm::mat4 inverse_{1.0f};
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<SceneObject*> children_;

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool survives_ = false;
  bool destroy_requested_ = false;
};

template <class Visit>
void SceneObject::visit_subtree(bool include_inactive, Visit&& visit) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  visit(*this);
  for (const SceneObject* child : children_)
    child->visit_subtree(include_inactive, visit);
}

template <class T, class... Args>
T& SceneObject::add_component(Args&&... args) {
  return static_cast<T&>(add_component(make_component<T>(std::forward<Args>(args)...), nullptr));
}

template <class T>
T* SceneObject::get_component() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> found;
  visit_subtree(include_inactive, [&](const SceneObject& o) {
    for (T* t : o.get_components<T>())
      found.push_back(t);
  });
  return found;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
  T* found = nullptr;
  visit_subtree(include_inactive, [&](const SceneObject& o) {
    if (!found) found = o.get_component<T>();
  });
  return found;
}

}  // namespace trackpaws
