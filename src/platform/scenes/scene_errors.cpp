/*
 * Spells the places and messages of scene errors in one form, for use by scene loading and
 * set_field alike.
 */
#include "platform/scenes/scene_errors.h"

#include "platform/core/scene_manager.h"

namespace trackpaws::scene_files {

std::string object_location(std::string_view object_path) {
  return "object \"" + std::string(object_path) + "\"";
}

std::string field_location(std::string_view object_path, std::string_view component_type,
                           std::string_view field) {
  return object_location(object_path) + ", component \"" + std::string(component_type) +
         "\", field \"" + std::string(field) + "\"";
}

void fail(std::string_view file, std::string_view where, std::string_view what) {
  std::string message(file);
  if (!where.empty()) message += ": " + std::string(where);
  throw SceneError(message + ": " + std::string(what));
}

const Field* find_field(const ComponentType* type, std::string_view name) {
  // A component without a registered type counts as one without fields.
  return type ? type->find_field(name) : nullptr;
}

std::string no_such_field(const ComponentType* type) {
  // The null test has to come first, as the rest reads the type.
  if (!type || type->fields().empty()) return "no such field (the component has no fields)";
  std::string names;
  for (const Field& f : type->fields())
    names += (names.empty() ? "" : ", ") + f.name;
  return "no such field (" + type->name() + " has: " + names + ")";
}

}  // namespace trackpaws::scene_files
