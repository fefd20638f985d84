/*
 * Keeps one current scene beside a standing scene of survivors and swaps the current one on
 * request. A load request looks up its source and fills pending_, replacing a request still
 * waiting there; the frame's apply_pending counts it down and passes it to replace_current. The
 * new scene is built completely before the old one is touched, so a failed load leaves the game
 * where it was. Searches, ticks and removals go over both scenes, because objects in one may refer
 * to objects in the other.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
class BuilderSource : public SceneSource {
 public:
  explicit BuilderSource(std::function<void(Scene&)> build) : build_(std::move(build)) {}
  void build(Scene& scene, const std::any&) const override { build_(scene); }

 private:
  std::function<void(Scene&)> build_;
};

// Wraps a value in a future that is already fulfilled, so a plain load reaches replace_current in
// the same form as a background one.
std::shared_future<std::any> ready(std::any value) {
  std::promise<std::any> p;
  p.set_value(std::move(value));
  return p.get_future().share();
}
}  // namespace

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), survivors_(std::make_unique<Scene>(runtime, "DontDestroyOnLoad")) {
  survivors_->start();
}

SceneManager::~SceneManager() {
  unload_all();
}

void SceneManager::register_scene(std::string name, std::function<void(Scene&)> build) {
  register_scene(std::move(name), std::make_shared<BuilderSource>(std::move(build)));
}

void SceneManager::register_scene(std::string name, std::shared_ptr<const SceneSource> source) {
  sources_[std::move(name)] = std::move(source);
}

bool SceneManager::has_scene(std::string_view name) const {
  return source(name) != nullptr;
}

std::shared_ptr<const SceneSource> SceneManager::source(std::string_view name) const {
  auto it = sources_.find(name);
  return it == sources_.end() ? nullptr : it->second;
}

void SceneManager::load(std::string_view name) {
  std::shared_ptr<const SceneSource> src = source(name);
  // An unknown name leaves pending_ alone, so a load requested earlier still goes ahead.
  if (!src) {
    runtime_.log().write("Scene \"" + std::string(name) +
                         "\" couldn't be loaded: no scene has that name");
    return;
  }
  pending_ = Pending{std::string(name), std::move(src), {}, 0};
}

void SceneManager::adjust_next_load(std::string name, std::function<void(Scene&)> adjust) {
  // Several adjustments for one name pile up and later run in the order they were added.
  adjustments_.emplace(std::move(name), std::move(adjust));
}

void SceneManager::load_async(std::string_view name) {
  std::shared_ptr<const SceneSource> src = source(name);
  if (!src) {
    runtime_.log().write("Scene \"" + std::string(name) +
                         "\" couldn't be loaded: no scene has that name");
    return;
  }
  auto prepared = std::async(std::launch::async, [src] { return src->prepare(); }).share();
  // If this replaces a background load that is still preparing, dropping the last future from
  // std::async blocks here until that thread is done.
  pending_ = Pending{std::string(name), std::move(src), std::move(prepared),
                     std::max(async_load_frames, 0)};
}

void SceneManager::apply_pending() {
  // The old scene plays `frames_left` whole frames more. The swap then waits for the loading
  // thread if it is still busy, so a run swaps on the same frame every time.
  if (!pending_ || pending_->frames_left-- > 0) return;
  Pending load = std::move(*pending_);
  // Emptied before the swap, so a load requested while the new scene is built or started is kept
  // for a later frame.
  pending_.reset();
  // No future means a plain load, so prepare runs here. Its exception is stored in the future and
  // comes out again inside replace_current's try, where both kinds of load report failure.
  if (!load.prepared.valid()) {
    try {
      load.prepared = ready(load.source->prepare());
    } catch (const std::exception&) {
      std::promise<std::any> failed;
      failed.set_exception(std::current_exception());
      load.prepared = failed.get_future().share();
    }
  }
  replace_current(load);
}

void SceneManager::replace_current(const Pending& load) {
  const std::string& name = load.name;
  auto next = std::make_unique<Scene>(runtime_, name);
  const auto [first, last] = adjustments_.equal_range(name);
  std::vector<std::function<void(Scene&)>> adjustments;
  for (auto it = first; it != last; ++it)
    adjustments.push_back(std::move(it->second));
  // Taken out before the build, so they are used up even if this load fails, and one added during
  // the build waits for the next load.
  adjustments_.erase(first, last);
  try {
    // get() rethrows whatever prepare threw. Up to here current_ is unchanged, so returning from
    // the catch merely drops the half-made scene.
    load.source->build(*next, load.prepared.get());
    for (const auto& adjust : adjustments)
      adjust(*next);
  } catch (const std::exception& e) {
    runtime_.log().write("Scene \"" + name + "\" failed to load, staying in \"" +
                         active_scene_name() + "\": " + e.what());
    return;
  }
  if (current_) {
    // The roots are listed first, since moving trees while walking objects() would change the list
    // being walked. They move before shut_down so that it doesn't reach them.
    std::vector<SceneObject*> leaving;
    for (const auto& o : current_->objects()) {
      if (!o->parent() && o->survives_scene_changes()) leaving.push_back(o.get());
    }
    for (SceneObject* o : leaving)
      current_->move_tree(*o, *survivors_);
    current_->shut_down();
    // A survivor may have been handed one of the old scene's objects while it ran; with no
    // survivors, there is nothing to forget and no list of the old scene to make.
    if (!survivors_->objects().empty()) survivors_->forget(current_->everything());
    current_.reset();
  }
  current_ = std::move(next);
  // Started after current_ is set, so code run by the start finds the new scene as the current
  // one.
  current_->start();
}

void SceneManager::run_pending_starts() {
  survivors_->run_pending_starts();
  if (current_) current_->run_pending_starts();
}

void SceneManager::tick() {
  survivors_->tick();
  if (current_) current_->tick();
}

void SceneManager::remove_destroyed() {
  auto requested = [this] {
    return survivors_->has_destroy_requests() || (current_ && current_->has_destroy_requests());
  };
  // Repeats because taking objects out may lead to further destroy requests.
  while (requested()) {
    Removal removal;
    // Holds the objects until both scenes have forgotten them. Both add to one Removal first, so
    // references across the two scenes are cleared as well.
    std::vector<std::unique_ptr<SceneObject>> leaving;
    survivors_->take_destroyed(removal, leaving);
    if (current_) current_->take_destroyed(removal, leaving);
    survivors_->forget(removal);
    if (current_) current_->forget(removal);
    // Children first, as a scene's own objects go when it unloads.
    while (!leaving.empty())
      leaving.pop_back();
  }
}

// Shuts both scenes down before either is freed, then makes a fresh survivors scene, so survivors_
// is never null for later calls. Registered sources and waiting adjustments stay.
void SceneManager::unload_all() {
  if (pending_ && pending_->prepared.valid()) pending_->prepared.wait();
  pending_.reset();
  for (Scene* scene : {current_.get(), survivors_.get()}) {
    if (scene) scene->shut_down();
  }
  current_.reset();
  survivors_ = std::make_unique<Scene>(runtime_, "DontDestroyOnLoad");
  survivors_->start();
}

SceneObject* SceneManager::find(std::string_view name) const {
  // The current scene wins when both hold an object of this name.
  if (SceneObject* o = current_ ? current_->find(name) : nullptr) return o;
  return survivors_->find(name);
}

SceneObject* SceneManager::find_with_tag(std::string_view tag) const {
  if (SceneObject* o = current_ ? current_->find_with_tag(tag) : nullptr) return o;
  return survivors_->find_with_tag(tag);
}

std::vector<SceneObject*> SceneManager::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> found =
      current_ ? current_->find_all_with_tag(tag) : std::vector<SceneObject*>{};
  for (SceneObject* o : survivors_->find_all_with_tag(tag))
    found.push_back(o);
  return found;
}

}  // namespace trackpaws
