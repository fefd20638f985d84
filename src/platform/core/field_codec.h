#pragma once

// How each kind of public field reads from and writes to the JSON of scene files.

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/json_text.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/resource.h"
#include "platform/core/rotation.h"
#include "platform/core/scene_object.h"

namespace trackpaws {

// Names for an enum field, in the order of its values. Specialise per enum:
//   template <> struct EnumNames<LoopMode> { static constexpr std::array names{"none", "loop"}; };
template <class E>
struct EnumNames;

template <class T, class = void>
struct FieldCodec;

// Field types that can name objects or components, and so must let go of them when those go.
template <class M>
concept HoldsReferences = requires(M& value, const Removal& removal) {
  FieldCodec<M>::forget(value, removal);
};

namespace detail {
[[noreturn]] void expected(std::string_view what, JsonValue got);
// Floats are written by their shortest round-trip text, so dumps read 0.3 and not 0.30000001.
Json float_json(float value);
// A number as a float; values beyond the float range are refused, as converting them is undefined.
float read_float(JsonValue j, std::string_view what);
glm::vec4 read_floats(JsonValue j, int min_count, int max_count, std::string_view what);
// Splits "@/Path/To:Type" into the path and the type; the type is empty for an object.
std::pair<std::string_view, std::string_view> split_reference(std::string_view text);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static Json write(bool v) { return v; }
  static void read(bool& v, JsonValue j, ReferenceResolver&) {
    if (!j.is_boolean()) detail::expected("true or false", j);
    v = j.boolean();
  }
};

template <>
struct FieldCodec<int> {
  static Json write(int v) { return v; }
  static void read(int& v, JsonValue j, ReferenceResolver&);
};

template <>
struct FieldCodec<float> {
  static Json write(float v) { return detail::float_json(v); }
  static void read(float& v, JsonValue j, ReferenceResolver&) {
    v = detail::read_float(j, "a number");
  }
};

template <>
struct FieldCodec<std::string> {
  static Json write(const std::string& v) { return v; }
  static void read(std::string& v, JsonValue j, ReferenceResolver&) {
    if (!j.is_string()) detail::expected("a string", j);
    v = j.string();
  }
};

template <>
struct FieldCodec<glm::vec2> {
  static Json write(const glm::vec2& v) {
    return {detail::float_json(v.x), detail::float_json(v.y)};
  }
  static void read(glm::vec2& v, JsonValue j, ReferenceResolver&) {
    v = glm::vec2(detail::read_floats(j, 2, 2, "a list of 2 numbers"));
  }
};

template <>
struct FieldCodec<glm::vec3> {
  static Json write(const glm::vec3& v) {
    return {detail::float_json(v.x), detail::float_json(v.y), detail::float_json(v.z)};
  }
  static void read(glm::vec3& v, JsonValue j, ReferenceResolver&) {
    v = glm::vec3(detail::read_floats(j, 3, 3, "a list of 3 numbers"));
  }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
  static Json write(const glm::quat& q) {
    return FieldCodec<glm::vec3>::write(euler_from_rotation(q));
  }
  static void read(glm::quat& q, JsonValue j, ReferenceResolver&) {
    q = rotation_from_euler(
        glm::vec3(detail::read_floats(j, 3, 3, "Euler angles [x, y, z] in degrees")));
  }
};

// Colours are [r, g, b] or [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static Json write(const Color& c);
  static void read(Color& c, JsonValue j, ReferenceResolver&);
};

template <>
struct FieldCodec<SceneObject*> {
  static Json write(const SceneObject* o) { return o ? Json("@" + o->path()) : Json(nullptr); }
  static void read(SceneObject*& o, JsonValue j, ReferenceResolver& resolver);
  static void forget(SceneObject*& o, const Removal& removal) {
    if (removal.has(o)) o = nullptr;
  }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Json write(const T* c) {
    if (!c) return nullptr;
    return "@" + c->object().path() + ":" + c->type_name();
  }
  static void read(T*& c, JsonValue j, ReferenceResolver& resolver) {
    if (j.is_null()) {
      c = nullptr;
      return;
    }
    if (!j.is_string()) detail::expected("a component reference such as \"@/Path:Type\"", j);
    auto [path, type] = detail::split_reference(j.string());
    if (type.empty()) detail::expected("a component reference such as \"@/Path:Type\"", j);
    c = dynamic_cast<T*>(&resolver.component(path, type));
    if (!c) detail::expected("a component of the field's type", j);
  }
  static void forget(T*& c, const Removal& removal) {
    if (removal.has(static_cast<const Component*>(c))) c = nullptr;
  }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
  static Json write(const T* r) { return r ? Json(r->kind() + ":" + r->name()) : Json(nullptr); }
  static void read(T*& r, JsonValue j, ReferenceResolver& resolver) {
    if (j.is_null()) {
      r = nullptr;
      return;
    }
    const std::string_view text = j.string();
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) detail::expected("a resource such as \"sound:Click\"", j);
    r = dynamic_cast<T*>(&resolver.resource(text.substr(0, colon), text.substr(colon + 1)));
    if (!r) detail::expected("a resource of the field's kind", j);
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Json write(E v) {
    return std::string(EnumNames<E>::names.at(static_cast<std::size_t>(v)));
  }
  static void read(E& v, JsonValue j, ReferenceResolver&) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size() && j.is_string(); ++i) {
      if (j.string() == names[i]) {
        v = static_cast<E>(i);
        return;
      }
    }
    std::string choices;
    for (std::string_view n : names)
      choices += (choices.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    detail::expected("one of " + choices, j);
  }
};

// {"target": "@/Panel:Counter", "handler": "Add", "arg": 2}; the handler must exist on the
// target's type and take an argument of the written kind.
template <>
struct FieldCodec<HandlerBinding> {
  static Json write(const HandlerBinding& b);
  static void read(HandlerBinding& b, JsonValue j, ReferenceResolver& resolver);
  // A binding whose target goes keeps its handler name and calls nothing.
  static void forget(HandlerBinding& b, const Removal& removal) {
    if (removal.has(b.target)) b.target = nullptr;
  }
};

// Reads a value through its field's codec. Codecs that read a JsonValue read documents and
// nodes alike; one that reads only nlohmann's document is given the node's document.
template <class M>
void read_field_value(M& value, JsonValue j, ReferenceResolver& resolver) {
  static_assert(!std::is_convertible_v<JsonValue, Json>, "a JsonValue must never pass as a Json");
  if constexpr (requires { FieldCodec<M>::read(value, j, resolver); }) {
    FieldCodec<M>::read(value, j, resolver);
  } else if (const Json* doc = j.doc()) {
    FieldCodec<M>::read(value, *doc, resolver);
  } else {
    FieldCodec<M>::read(value, j.to_json(), resolver);
  }
}

template <class T>
struct FieldCodec<std::vector<T>> {
  static Json write(const std::vector<T>& items) {
    Json out = Json::array();
    for (const T& item : items)
      out.push_back(FieldCodec<T>::write(item));
    return out;
  }
  static void read(std::vector<T>& items, JsonValue j, ReferenceResolver& resolver) {
    if (!j.is_array()) detail::expected("a list", j);
    std::vector<T> result(j.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
      try {
        read_field_value(result[i], j[i], resolver);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    items = std::move(result);
  }
  // Items naming what goes read none; the list keeps its length, so indices keep their meaning.
  static void forget(std::vector<T>& items, const Removal& removal) requires HoldsReferences<T> {
    for (T& item : items)
      FieldCodec<T>::forget(item, removal);
  }
};

}  // namespace trackpaws
