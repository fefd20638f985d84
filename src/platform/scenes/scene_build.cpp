/*
 * Turns a finished ScenePlan into live objects, components and resources in a scene. Builder works
 * in passes: it reads the new resources into a private list, creates every object and component,
 * links parents named by path, and only then sets fields through LoadResolver, which looks objects
 * up by plan id and resources in the library or that list. The id numbering ties the passes
 * together, because objects_, path_of_id_ and the plan's path index all use it. A failure in any
 * pass throws SceneError with the file and place, before a staged resource is handed to the
 * library.
 */
#include "platform/scenes/scene_build.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/scenes/scene_errors.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws::scene_files {

namespace {

// References while a scene is built: objects through the plan's path index, "@./" from the
// prefab instance a value belongs to, and resources this scene declares before they are added.
class LoadResolver : public SceneResolver {
 public:
  // Holds references to Builder's tables, so it may not outlive the Builder or the plan.
  LoadResolver(Scene& scene, const ScenePlan& plan, const std::vector<SceneObject*>& objects,
               const std::vector<std::unique_ptr<Resource>>& staged)
      : SceneResolver(scene, scene.runtime()), plan_(plan), objects_(objects), staged_(staged) {}

  // Null means the value comes from the scene file itself, where no prefab instance gives a
  // starting point. It has to be set again before each field, as neighbouring fields may come from
  // different files.
  void set_base(const std::string_view* base_path) { base_path_ = base_path; }

 protected:
  // With the base "/Yard/Car", "." becomes "/Yard/Car" and "./Wheel" becomes "/Yard/Car/Wheel":
  // substr(1) drops the dot and keeps the slash. A relative path without a base, or a path that
  // doesn't start with "/", goes to the live-scene lookup.
  SceneObject* find_object(std::string_view path) override {
    const bool relative = path == "." || path.starts_with("./");
    if (relative && base_path_) {
      relative_ = *base_path_;
      relative_ += path.substr(1);
      return lookup(relative_);
    }
    if (relative || !path.starts_with('/')) return SceneResolver::find_object(path);
    return lookup(path);
  }

  Resource* find_resource(std::string_view kind, std::string_view name) override {
    // The library comes first, matching stage_resources, which stages nothing for a kind and name
    // the library already has.
    if (Resource* known = SceneResolver::find_resource(kind, name)) return known;
    auto it = std::find_if(staged_.begin(), staged_.end(),
                           [&](const auto& r) { return r->kind() == kind && r->name() == name; });
    return it == staged_.end() ? nullptr : it->get();
  }

 private:
  SceneObject* lookup(std::string_view path) const {
    auto it = plan_.ids.find(path);
    // Ids index objects_ directly; create() has filled every slot before the first field asks.
    return it == plan_.ids.end() ? nullptr : objects_[static_cast<std::size_t>(it->second)];
  }

  const ScenePlan& plan_;
  const std::vector<SceneObject*>& objects_;
  const std::vector<std::unique_ptr<Resource>>& staged_;
  const std::string_view* base_path_ = nullptr;
  // A member rather than a local, so its buffer is reused from one relative reference to the next.
  std::string relative_;
};

class Builder {
 public:
  Builder(Scene& scene, const ScenePlan& plan)
      : scene_(scene), runtime_(scene.runtime()), plan_(plan) {}

  void build() {
    stage_resources();
    create_objects();
    set_fields();
    // Moving the unique_ptr leaves the Resource where it is, so references that fields took to it
    // during set_fields still point to it.
    for (auto& r : staged_)
      runtime_.resources().add(std::move(r));
  }

 private:
  // A created component with the plan entries it came from, kept so that set_fields can find its
  // values and name its place in errors.
  struct Made {
    Component* component;
    const ComponentPlan* plan;
    const ObjectPlan* object;
  };

  void stage_resources();
  void create_objects();
  SceneObject& create(const ObjectPlan& o, SceneObject* parent);
  void set_fields();

  Scene& scene_;
  Runtime& runtime_;
  const ScenePlan& plan_;
  std::vector<SceneObject*> objects_;  // by id
  // Points at the paths inside the plan, which has to stay unmoved while the Builder runs.
  std::vector<const std::string_view*> path_of_id_;
  std::vector<Made> made_;
  std::vector<std::unique_ptr<Resource>> staged_;
};

void Builder::stage_resources() {
  for (const ResourcePlan& r : plan_.resources) {
    const std::string where = "resource \"" + r.kind + ":" + r.name + "\"";
    // A resource that an earlier scene or the host added is kept, and this scene's declaration of
    // it is not read.
    if (runtime_.resources().find(r.kind, r.name)) continue;
    const Registry::ResourceReader* reader = runtime_.registry().resource_reader(r.kind);
    if (!reader) fail(r.file->shown, where, "unknown resource kind \"" + r.kind + "\"");
    std::unique_ptr<Resource> made;
    try {
      made = (*reader)(r.name, r.data);
    } catch (const std::exception& e) {
      fail(r.file->shown, where, e.what());
    }
    if (!made) fail(r.file->shown, where, "its kind's reader made nothing");
    staged_.push_back(std::move(made));
  }
}

void Builder::create_objects() {
  const auto count = static_cast<std::size_t>(plan_.object_count);
  objects_.resize(count);
  path_of_id_.resize(count);
  // Three components an object is only a guess for the reservation; made_ grows if there are more.
  made_.reserve(count * 3);
  std::vector<SceneObject*> tops;
  tops.reserve(plan_.objects.size());
  for (const ObjectPlan& top : plan_.objects)
    tops.push_back(&create(top, nullptr));
  // Parents named by path may come later in the file, so they are set once all exist.
  for (std::size_t i = 0; i < tops.size(); ++i) {
    const ObjectPlan& top = plan_.objects[i];
    if (!top.parent_ref.empty()) {
      // at() finds the path because the plan reader refuses a "parent" that names no object. A
      // parent's path is always shorter than its child's, so these links can't form a loop.
      tops[i]->set_parent(objects_[static_cast<std::size_t>(plan_.ids.at(top.parent_ref))]);
    }
    if (top.survives) tops[i]->set_survives_scene_changes(true);
  }
}

SceneObject& Builder::create(const ObjectPlan& o, SceneObject* parent) {
  SceneObject& object = scene_.create_object(std::string(o.name), parent);
  object.set_tag(std::string(o.tag));
  object.set_active(o.active);
  object.set_local_position(o.position);
  object.set_local_rotation(o.rotation);
  object.set_local_scale(o.scale);
  objects_[static_cast<std::size_t>(o.id)] = &object;
  // Set together with objects_, so a value's base id finds the path of its prefab instance's root.
  path_of_id_[static_cast<std::size_t>(o.id)] = &o.path;
  for (const ComponentPlan& c : o.components) {
    const ComponentType* type = runtime_.registry().find(c.type);
    if (!type) {
      fail(c.file->shown, object_location(o.path),
           "unknown component type \"" + std::string(c.type) + "\"");
    }
    std::unique_ptr<Component> component = type->make();
    component->set_enabled(c.enabled);
    made_.push_back({&object.add_component(std::move(component), type), &c, &o});
  }
  for (const ObjectPlan& child : o.children)
    create(child, &object);
  return object;
}

void Builder::set_fields() {
  LoadResolver resolver(scene_, plan_, objects_, staged_);
  for (const Made& m : made_) {
    const ComponentType* type = m.component->type();
    for (const FieldValue& v : m.plan->fields) {
      const Field* field = find_field(type, v.name);
      if (!field) {
        fail(v.file->shown, field_location(m.object->path, m.plan->type, v.name),
             no_such_field(type));
      }
      resolver.set_base(v.base < 0 ? nullptr : path_of_id_[static_cast<std::size_t>(v.base)]);
      try {
        // Any exception from a field is caught, not just FieldError, so each failure comes out as
        // a SceneError with its place. The file named is the value's own, which for an overridden
        // field is the overriding file.
        field->set(*m.component, *v.value, resolver);
      } catch (const std::exception& e) {
        fail(v.file->shown, field_location(m.object->path, m.plan->type, v.name), e.what());
      }
    }
  }
}

}  // namespace

void build_scene(Scene& scene, const ScenePlan& plan) {
  Builder(scene, plan).build();
}

}  // namespace trackpaws::scene_files
