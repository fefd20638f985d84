// SceneResolver: the objects, components and resources a loaded scene's references name.
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
// Ends the error message of a failed component lookup: two components of types A and B give "it
// has A, B", an object without components "it has none".
std::string component_names(const SceneObject& object) {
  std::string names;
  for (const auto& c : object.components())
    names += (names.empty() ? "" : ", ") + c->type_name();
  return names.empty() ? "it has none" : "it has " + names;
}
}  // namespace

SceneResolver::SceneResolver(Scene& scene, Runtime& runtime) : scene_(scene), runtime_(runtime) {}

// Throws FieldError either way: from find_object for a malformed path, from here for a well-formed
// one that names nothing. Paths come without their "@", which the messages put back.
SceneObject& SceneResolver::object(std::string_view path) {
  if (SceneObject* found = find_object(path)) return *found;
  throw FieldError("no object at \"@" + std::string(path) + "\"");
}

Component& SceneResolver::component(std::string_view path, std::string_view type) {
  SceneObject& at = object(path);
  // With two components of the same type, the first in the object's order wins.
  for (const auto& c : at.components()) {
    // type() may be null; such a component is never matched, though the error message still lists
    // its type_name().
    if (c->type() && c->type()->name() == type) return *c;
  }
  throw FieldError("no component \"" + std::string(type) + "\" on \"@" + std::string(path) +
                   "\" (" + component_names(at) + ")");
}

Resource& SceneResolver::resource(std::string_view kind, std::string_view name) {
  if (Resource* found = find_resource(kind, name)) return *found;
  throw FieldError("no resource \"" + std::string(kind) + ":" + std::string(name) + "\"");
}

SceneObject* SceneResolver::find_object(std::string_view path) {
  // Tested before the slash: "./Icon" would fail that check too, and get the less helpful message.
  if (path.starts_with('.')) {
    throw FieldError("\"@" + std::string(path) + "\" is relative to a prefab's root (\"@./\")" +
                     " and only works inside prefabs");
  }
  if (!path.starts_with('/')) {
    throw FieldError("object paths start at the root, as in \"@/Canvas/Panel\"; got \"@" +
                     std::string(path) + "\"");
  }
  return scene_.object_at(path);
}

Resource* SceneResolver::find_resource(std::string_view kind, std::string_view name) {
  return runtime_.resources().find(kind, name);
}

}  // namespace trackpaws
