// Scene dumps: objects and components written back as JSON, and fields set from JSON.
#include "platform/core/field_codec.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/scenes/scene_errors.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
// Positions, rotations and scales are the local ones, which fit the nesting: each child is written
// by a recursive call inside its parent's entry, so its transform reads relative to the object
// around it.
Json dump_object(const SceneObject& object) {
  Json out = {{"name", object.name()},
              {"tag", object.tag()},
              {"active", object.active_self()},
              {"position", FieldCodec<glm::vec3>::write(object.local_position())},
              {"rotation", FieldCodec<glm::quat>::write(object.local_rotation())},
              {"scale", FieldCodec<glm::vec3>::write(object.local_scale())}};
  // Only a root carries this key; on a child it is absent, not false.
  if (!object.parent()) out["survives"] = object.survives_scene_changes();
  // Present even when empty, whereas "children" is left out for an object that has none.
  Json& components = out["components"] = Json::array();
  for (const auto& c : object.components())
    components.push_back(dump_component(*c));
  if (!object.children().empty()) {
    Json& children = out["children"] = Json::array();
    for (const SceneObject* child : object.children())
      children.push_back(dump_object(*child));
  }
  return out;
}
}  // namespace

Json dump_scene(const Scene& scene) {
  Json objects = Json::array();
  for (const auto& o : scene.objects()) {
    // Children are reached through their parent's dump, so listing them here too would write them
    // twice: a root A with child B gives one entry, A, holding B.
    if (!o->parent()) objects.push_back(dump_object(*o));
  }
  return {{"scene", scene.name()}, {"objects", std::move(objects)}};
}

Json dump_component(const Component& component) {
  Json fields = Json::object();
  // A component with no type still gets an entry, with an empty "fields" object.
  if (const ComponentType* type = component.type()) {
    for (const Field& f : type->fields())
      fields[f.name] = f.get(component);
  }
  return {{"type", component.type_name()}, {"enabled", component.enabled()}, {"fields", fields}};
}

void set_field(Component& component, std::string_view field, const Json& value) {
  // Built before the lookup because both errors below, unknown field and rejected value, start
  // with it.
  const std::string where =
      scene_files::field_location(component.object().path(), component.type_name(), field);
  const Field* found = scene_files::find_field(component.type(), field);
  if (!found) throw FieldError(where + ": " + scene_files::no_such_field(component.type()));
  SceneResolver resolver(component.object().scene(), component.runtime());
  try {
    found->set(component, value, resolver);
  } catch (const FieldError& e) {
    // Adds the location to the setter's own message; exceptions of unrelated types pass through
    // unchanged.
    throw FieldError(where + ": " + e.what());
  }
}

}  // namespace trackpaws
