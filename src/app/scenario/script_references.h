#pragma once

// Finding the objects, components and scenes a script names.

#include <stdexcept>
#include <string_view>

namespace trackpaws {

class Component;
class Runtime;
class SceneObject;

// A script command that cannot do what it says: the object, component or scene it names is
// not there, or the game refused the value.
class CommandFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The object at "@/Canvas/Panel", active or not, in the current scene or among the objects that
// survive scene changes. Throws ScriptError for a malformed reference, CommandFailed for a
// missing object.
SceneObject& object_at(Runtime& runtime, std::string_view reference);

// The first component of the registered type on the object, for "@/Runner:PathMover".
Component& component_at(Runtime& runtime, std::string_view reference);

}  // namespace trackpaws
