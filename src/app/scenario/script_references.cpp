/*
 * Turns the references written in a script into live objects and components. An object is looked
 * up by path in the current scene first, then among the survivors. A component reference is split
 * into an object reference and a type name, and the object half goes through the same lookup.
 * Malformed text throws ScriptError; a well-formed reference that finds nothing throws
 * CommandFailed.
 */
#include "app/scenario/script_references.h"

#include <string>

#include "app/scenario/script_line.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
std::string_view object_path(std::string_view reference, std::string_view example) {
  if (!reference.starts_with("@/")) {
    throw ScriptError("expected a reference such as " + std::string(example) + ", got " +
                      in_quotes(reference));
  }
  // Drops only the "@", so "@/Canvas/Panel" becomes "/Canvas/Panel". The result is a view into the
  // caller's text and must not outlive it.
  return reference.substr(1);
}
}  // namespace

SceneObject& object_at(Runtime& runtime, std::string_view reference) {
  const std::string_view path = object_path(reference, "@/Canvas/Panel");
  SceneManager& scenes = runtime.scenes();
  // With no current scene, only the survivors are searched.
  SceneObject* found = scenes.current() ? scenes.current()->object_at(path) : nullptr;
  if (!found) found = scenes.survivors().object_at(path);
  if (!found) throw CommandFailed("no object at " + script_word(reference));
  return *found;
}

Component& component_at(Runtime& runtime, std::string_view reference) {
  // The last colon splits, so "@/A:B:PathMover" means the object "@/A:B" and the type "PathMover".
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) {
    throw ScriptError("expected a component reference such as @/Runner:PathMover, got " +
                      in_quotes(reference));
  }
  const std::string_view type_name = reference.substr(colon + 1);
  // The type is checked before the object, so an unknown type is the error reported when both are
  // wrong.
  const ComponentType* type = runtime.registry().find(type_name);
  if (!type) throw CommandFailed("no component type is named " + in_quotes(type_name));
  const std::string_view object_reference = reference.substr(0, colon);
  SceneObject& object = object_at(runtime, object_reference);
  for (const auto& component : object.components()) {
    if (component->type() == type) return *component;
  }
  throw CommandFailed("no component " + std::string(type_name) + " on " +
                      script_word(object_reference));
}

}  // namespace trackpaws
