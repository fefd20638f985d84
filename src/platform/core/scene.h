#pragma once

// Scene: the objects of one loaded scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trackpaws {

class Component;
struct Removal;
class Runtime;
class SceneObject;

// The objects of one loaded scene, in the order they were created. While a scene is being
// built nothing runs; `start` then creates and activates its components object by object.
class Scene {
 public:
  Scene(Runtime& runtime, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return runtime_; }
  bool started() const { return started_; }

  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  // An object by its path from the root ("/Canvas/PausePanel"), active or not.
  SceneObject* object_at(std::string_view path) const;
  // Active objects only, as the game's searches see them. An answer is remembered until the
  // scene's layout changes, so a search made every frame costs a look-up, not a walk.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  // Components of type T on active objects, in scene order.
  template <class T>
  std::vector<T*> find_components() const;

  // Engine side.
  void start();
  void run_pending_starts();
  void tick();
  // Deactivates every active component, as unloading does, then leaves the objects inert.
  void shut_down();
  // Moves the root `object` and its subtree into `other`.
  void move_tree(SceneObject& root, Scene& other);
  void note_start_needed() { start_needed_ = true; }
  void note_destroy_requested() { destroy_requested_ = true; }
  bool has_destroy_requests() const { return destroy_requested_; }
  // Deactivates the objects asked to go, with everything below them, then moves them out of the
  // scene into `leaving`, parents before children, and lists them and their components in
  // `removal`. Hooks may ask for more; those wait for the next call.
  void take_destroyed(Removal& removal, std::vector<std::unique_ptr<SceneObject>>& leaving);
  // Sets every reference field of this scene's components that names one of `removal` to none.
  void forget(const Removal& removal) const;
  // Every object and component of the scene, as a removal of all of it.
  Removal everything() const;
  void register_component(Component& component);
  // Components were removed or moved away: the tick list is gathered again before the next tick.
  void note_components_changed() { tickers_stale_ = true; }
  // A component was switched on or off or began or stopped having per-frame work: it joins the
  // tick list in its scene-order place at once, so a walk under way reaches it when that place
  // is still to come, and it is dropped from the list before the next walk.
  void note_ticking_changed(Component& component);
  // Grows whenever an object is made, removed, renamed, retagged, moved under another parent,
  // given a component, or becomes active or inactive in the scene: what a search of objects or
  // components found holds while it stays the same. The numbers come from the runtime, so no
  // two scenes of a runtime share one: a number names one scene as it stood.
  std::uint64_t layout_version() const { return layout_version_; }
  void note_layout_changed();

 private:
  Runtime& runtime_;
  std::string name_;
  bool started_ = false;
  bool start_needed_ = false;
  bool destroy_requested_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // in scene order, for the start pass
  // The active components with per-frame work, in scene order, and some that stopped being so
  // since the last walk; gathered afresh after components were removed.
  std::vector<Component*> tickers_;
  bool tickers_stale_ = true;
  bool tickers_sparse_ = false;  // holds components that no longer tick
  static constexpr std::size_t kNotWalking = static_cast<std::size_t>(-1);
  std::size_t walking_ = kNotWalking;  // the place in tickers_ of the tick under way
  std::uint64_t layout_version_;
  // The searches answered since the layout last changed.
  struct Search {
    bool by_tag = false;
    std::string key;
    SceneObject* found = nullptr;
  };
  mutable std::vector<Search> searches_;
  mutable std::uint64_t searches_version_ = 0;

  template <class Walk>
  SceneObject* remembered(bool by_tag, std::string_view key, Walk walk) const;
  void gather_tickers();
  void drop_idle_tickers();
  static bool should_tick(const Component& component);
  static void tick(Component& component);
};

}  // namespace trackpaws

#include "platform/core/scene_object.h"

namespace trackpaws {

template <class T>
std::vector<T*> Scene::find_components() const {
  std::vector<T*> found;
  for (const auto& o : objects_) {
    if (!o->active_in_hierarchy()) continue;
    for (T* t : o->template get_components<T>())
      found.push_back(t);
  }
  return found;
}

}  // namespace trackpaws
