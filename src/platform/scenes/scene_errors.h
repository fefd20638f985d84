#pragma once

// How scene-file errors name where they happened: the file, then the object, component and field.

#include <string>
#include <string_view>

#include "platform/core/component_type.h"

namespace trackpaws::scene_files {

// `object "/Canvas/Panel"`
std::string object_location(std::string_view object_path);
// `object "/Canvas/Panel", component "Mover", field "speed"`
std::string field_location(std::string_view object_path, std::string_view component_type,
                           std::string_view field);
// Throws SceneError "<file>: <where>: <what>".
[[noreturn]] void fail(std::string_view file, std::string_view where, std::string_view what);

const Field* find_field(const ComponentType* type, std::string_view name);
// "no such field (Mover has: speed, laps)"
std::string no_such_field(const ComponentType* type);

}  // namespace trackpaws::scene_files
