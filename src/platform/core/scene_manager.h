#pragma once

// SceneManager: loading, swapping and unloading scenes.

#include <any>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"

namespace trackpaws {

class Runtime;

// A scene that cannot be built; the message names what was wrong.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a scene is made. `prepare` may run on a loading thread (reading and parsing files);
// `build` creates the objects on the main thread from what `prepare` returned. Either throws
// SceneError when the scene cannot be made.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual std::any prepare() const { return {}; }
  virtual void build(Scene& scene, const std::any& prepared) const = 0;
};

// Scenes by name, the current one, and the objects that survive scene changes.
class SceneManager {
 public:
  explicit SceneManager(Runtime& runtime);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void register_scene(std::string name, std::function<void(Scene&)> build);
  void register_scene(std::string name, std::shared_ptr<const SceneSource> source);
  bool has_scene(std::string_view name) const;

  // Replaces the current scene at the start of the next frame.
  void load(std::string_view name);
  // Prepares the scene in the background while the current one runs on for `async_load_frames`
  // more frames, then swaps it in at the start of the next one.
  void load_async(std::string_view name);
  bool is_loading() const { return pending_.has_value(); }
  // Runs `adjust` once, on the next load of the scene `name`: after its objects are made and
  // their fields read, before any of their hooks. A SceneError from it fails that load.
  void adjust_next_load(std::string name, std::function<void(Scene&)> adjust);
  int async_load_frames = 2;

  Scene* current() const { return current_.get(); }
  // The active scene's name; empty before the first load.
  std::string active_scene_name() const { return current_ ? current_->name() : std::string(); }
  Scene& survivors() const { return *survivors_; }

  // The layout versions of the current scene (0 for none) and of the survivors: while both
  // stay the same, a search over them finds what it found before.
  struct Layout {
    std::uint64_t current = 0;
    std::uint64_t survivors = 0;
    bool operator==(const Layout&) const = default;
  };
  Layout layout() const {
    return {current_ ? current_->layout_version() : 0, survivors_->layout_version()};
  }

  // Searches of active objects over the current scene and the survivors.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  std::vector<T*> find_components() const;

  // Engine side, called by the frame.
  void apply_pending();
  void run_pending_starts();
  void tick();
  // Takes out every object whose destruction was asked for, in the current scene and among the
  // survivors, after the references to it in both have been set to none.
  void remove_destroyed();
  void unload_all();

 private:
  // The source is held here so a scene registered again mid-load keeps the one being read.
  struct Pending {
    std::string name;
    std::shared_ptr<const SceneSource> source;
    std::shared_future<std::any> prepared;
    int frames_left = 0;
  };

  std::shared_ptr<const SceneSource> source(std::string_view name) const;
  void replace_current(const Pending& load);

  Runtime& runtime_;
  std::map<std::string, std::shared_ptr<const SceneSource>, std::less<>> sources_;
  std::unique_ptr<Scene> survivors_;
  std::unique_ptr<Scene> current_;
  std::optional<Pending> pending_;
  std::multimap<std::string, std::function<void(Scene&)>, std::less<>> adjustments_;
};

template <class T>
std::vector<T*> SceneManager::find_components() const {
  std::vector<T*> found = survivors_->find_components<T>();
  if (current_) {
    for (T* t : current_->find_components<T>())
      found.push_back(t);
  }
  return found;
}

}  // namespace trackpaws
