/*
 * Owns the objects of one scene, answers searches over them, and runs the starts and ticks of
 * their components. Components are held as plain pointers in scene order, with a second list, in
 * the same order, for those with per-frame work. Hooks may create, switch or destroy things while
 * a list is being walked, so those walks go by index and destruction is only flagged until
 * take_destroyed. A change of layout takes a new stamp, which drops the remembered searches.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/component.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace trackpaws {

Scene::Scene(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), layout_version_(runtime.next_layout_stamp()) {}

Scene::~Scene() {
  // Children first, so no object outlives the components of objects below it.
  while (!objects_.empty())
    objects_.pop_back();
}

void Scene::note_layout_changed() {
  layout_version_ = runtime_.next_layout_stamp();
}

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
  note_layout_changed();
  SceneObject& object =
      *objects_.emplace_back(std::make_unique<SceneObject>(*this, std::move(name)));
  if (parent) object.set_parent(parent);
  return object;
}

SceneObject* Scene::object_at(std::string_view path) const {
  // "/Canvas/PausePanel" splits into the root "Canvas" and the rest "PausePanel". Roots may share
  // a name: when one has no such child, the next is tried.
  if (path.starts_with('/')) path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->parent() || o->name() != root_name) continue;
    if (slash == std::string_view::npos) return o.get();
    if (SceneObject* found = o->find_child(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

template <class Walk>
SceneObject* Scene::remembered(bool by_tag, std::string_view key, Walk walk) const {
  // A scene is searched for a handful of names; past that, something asks for many once each.
  constexpr std::size_t kMostSearches = 32;
  // Removing or moving objects takes a new stamp, so a remembered pointer is not returned once its
  // object has left. A null answer is remembered too.
  if (searches_version_ != layout_version_ || searches_.size() >= kMostSearches) {
    searches_.clear();
    searches_version_ = layout_version_;
  }
  for (const Search& s : searches_) {
    if (s.by_tag == by_tag && s.key == key) return s.found;
  }
  SceneObject* found = walk();
  searches_.push_back({by_tag, std::string(key), found});
  return found;
}

SceneObject* Scene::find(std::string_view name) const {
  return remembered(false, name, [&]() -> SceneObject* {
    if (name.find('/') != std::string_view::npos) {
      SceneObject* o = object_at(name);
      // A path stands for the first object found there; if that one is inactive, the answer is
      // none.
      return o && o->active_in_hierarchy() ? o : nullptr;
    }
    for (const auto& o : objects_) {
      if (o->active_in_hierarchy() && o->name() == name) return o.get();
    }
    return nullptr;
  });
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
  return remembered(true, tag, [&]() -> SceneObject* {
    for (const auto& o : objects_) {
      if (o->active_in_hierarchy() && o->tag() == tag) return o.get();
    }
    return nullptr;
  });
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (const auto& o : objects_) {
    if (o->active_in_hierarchy() && o->tag() == tag) found.push_back(o.get());
  }
  return found;
}

void Scene::start() {
  // Set before the walk, because add_component and update_hierarchy_state run hooks only in a
  // started scene.
  started_ = true;
  // By index, since a hook may create objects and make the list reallocate; objects added
  // meanwhile are reached too.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    SceneObject& o = *objects_[i];
    if (!o.active_in_hierarchy()) continue;
    o.became_active();
  }
}

void Scene::run_pending_starts() {
  while (start_needed_) {
    // Cleared before the pass, so a start that asks for another pass sets it again and the loop
    // goes round once more.
    start_needed_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.active_ && !c.started_ && !c.leaving_) c.run_start();
    }
  }
}

void Scene::register_component(Component& component) {
  // The place must be set first: it is the key by which note_ticking_changed sorts the component
  // into the tick list.
  component.scene_place_ = components_.size();
  components_.push_back(&component);
  note_ticking_changed(component);
}

void Scene::tick() {
  if (tickers_stale_) {
    gather_tickers();
  } else if (tickers_sparse_) {
    drop_idle_tickers();
  }
  // By index: a hook may switch components on, and they join the list as it is walked.
  for (walking_ = 0; walking_ < tickers_.size(); ++walking_)
    tick(*tickers_[walking_]);
  walking_ = kNotWalking;
}

// Whether the component has started or is leaving is checked at the tick itself, so one still
// waiting for its start can already be listed.
bool Scene::should_tick(const Component& c) {
  return c.ticks_ && c.active_;
}

void Scene::tick(Component& c) {
  if (should_tick(c) && c.started_ && !c.leaving_) c.run_tick();
}

void Scene::note_ticking_changed(Component& c) {
  if (!should_tick(c)) {
    // Only marked, not erased, as erasing would shift the entries under a walk. It stays listed,
    // so switching it back on does not insert it twice.
    tickers_sparse_ = tickers_sparse_ || c.listed_;
    return;
  }
  if (c.listed_ || tickers_stale_) return;
  const auto at = std::upper_bound(
      tickers_.begin(), tickers_.end(), c.scene_place_,
      [](std::size_t place, const Component* listed) { return place < listed->scene_place_; });
  const auto index = static_cast<std::size_t>(at - tickers_.begin());
  // With places 2, 5 and 9 listed, place 7 goes in at index 2. If 9 is being ticked at that
  // moment, it moves to index 3 and walking_ follows; otherwise 9 would tick twice.
  tickers_.insert(at, &c);
  c.listed_ = true;
  // Its place in the walk under way has passed: the walk goes on from where it was.
  if (walking_ != kNotWalking && index <= walking_) ++walking_;
}

void Scene::gather_tickers() {
  tickers_stale_ = false;
  tickers_sparse_ = false;
  tickers_.clear();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Removals shift the places and components moved in have none for this scene yet, so all are
    // numbered again.
    c.scene_place_ = i;
    c.listed_ = should_tick(c);
    if (c.listed_) tickers_.push_back(&c);
  }
}

void Scene::drop_idle_tickers() {
  tickers_sparse_ = false;
  std::erase_if(tickers_, [](Component* c) {
    // Clearing the flag lets note_ticking_changed insert the component again later.
    c->listed_ = should_tick(*c);
    return !c->listed_;
  });
}

void Scene::shut_down() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->active_in_hierarchy()) objects_[i]->became_inactive();
  }
  // Cleared last, so the deactivation hooks still run in a started scene; after this, activity
  // changes run no hooks.
  started_ = false;
}

void Scene::move_tree(SceneObject& root, Scene& other) {
  std::unordered_set<const SceneObject*> tree;
  root.visit_subtree(true, [&](const SceneObject& o) { tree.insert(&o); });
  auto in_tree = [&](const std::unique_ptr<SceneObject>& o) { return tree.count(o.get()) > 0; };
  for (auto& o : objects_) {
    if (!in_tree(o)) continue;
    o->scene_ = &other;
    for (const auto& c : o->components_)
      other.components_.push_back(c.get());  // placed when the list is gathered
    // The request goes along with the object, or the other scene would not know it has something
    // to take out.
    if (o->destroy_requested_) other.destroy_requested_ = true;
    // Leaves a null slot behind instead of erasing, so the loop over objects_ stays valid; the
    // nulls go in one sweep afterwards.
    other.objects_.push_back(std::move(o));
  }
  std::erase(objects_, nullptr);
  std::erase_if(components_, [&](const Component* c) { return tree.count(&c->object()) > 0; });
  note_components_changed();
  note_layout_changed();
  other.note_layout_changed();
  other.note_components_changed();
  // Components that moved before their start get it in the other scene's next pass.
  other.start_needed_ = true;
}

}  // namespace trackpaws

namespace trackpaws {

namespace {
// Destroying A marks its child B as well. Only A then counts as a root, and B leaves as part of
// A's subtree.
bool below_requested(const SceneObject& object) {
  for (const SceneObject* above = object.parent(); above; above = above->parent()) {
    if (above->destroy_requested()) return true;
  }
  return false;
}

void add_to(Removal& removal, const SceneObject& object) {
  removal.objects.insert(&object);
  for (const auto& c : object.components())
    removal.components.insert(c.get());
}
}  // namespace

void Scene::take_destroyed(Removal& removal, std::vector<std::unique_ptr<SceneObject>>& leaving) {
  // Cleared before any hook runs, so a request made by a hook raises it again for the next call.
  destroy_requested_ = false;
  std::vector<SceneObject*> roots;
  // The roots are collected before the first hook, which may add objects or move them about.
  for (const auto& o : objects_) {
    if (o->destroy_requested_ && !below_requested(*o)) roots.push_back(o.get());
  }
  // Every deactivation hook runs while the whole scene is still there to look at.
  for (SceneObject* root : roots)
    root->set_active(false);
  std::vector<const SceneObject*> order;  // parents before children
  for (SceneObject* root : roots) {
    if (removal.has(root)) continue;  // a hook put it under another root
    // A parent that stays must not keep a pointer to a child about to be freed.
    if (root->parent_) std::erase(root->parent_->children_, root);
    root->visit_subtree(true, [&](const SceneObject& o) {
      if (removal.has(&o)) return;
      add_to(removal, o);
      order.push_back(&o);
    });
  }
  std::erase_if(components_, [&](const Component* c) { return removal.has(c); });
  note_components_changed();
  note_layout_changed();
  // Finds each object's owning slot without a scan per object. The slots stay put until the nulls
  // are erased at the end, and every object in the order must be owned by this scene, or the
  // look-up throws.
  std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>*> owners;
  for (auto& o : objects_)
    owners.emplace(o.get(), &o);
  for (const SceneObject* o : order)
    leaving.push_back(std::move(*owners.at(o)));
  std::erase(objects_, nullptr);
}

// Works field by field through the component's type; components without a type and fields without
// a forget function are passed over. References can cross scenes, so the manager calls this on
// both.
void Scene::forget(const Removal& removal) const {
  for (Component* c : components_) {
    if (!c->type()) continue;
    for (const Field& field : c->type()->fields()) {
      if (field.forget) field.forget(*c, removal);
    }
  }
}

Removal Scene::everything() const {
  Removal all;
  for (const auto& o : objects_)
    add_to(all, *o);
  return all;
}

}  // namespace trackpaws
