#include "platform/core/field_codec.h"

#include <climits>
#include <cstdio>

namespace trackpaws::detail {

void expected(std::string_view what, const Json& got) {
  std::string shown = got.dump();
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  throw FieldError("expected " + std::string(what) + ", got " + shown);
}

Json float_json(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return static_cast<double>(value);
  return std::stod(std::string(text, end));
}

glm::vec4 read_floats(const Json& j, int min_count, int max_count, std::string_view what) {
  const auto size = static_cast<int>(j.is_array() ? j.size() : 0);
  if (!j.is_array() || size < min_count || size > max_count) expected(what, j);
  glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < size; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) expected(what, j);
    v[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
  return v;
}

std::pair<std::string_view, std::string_view> split_reference(std::string_view text) {
  if (!text.starts_with("@")) return {{}, {}};
  text.remove_prefix(1);
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return {text, {}};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace trackpaws::detail

namespace trackpaws {

void FieldCodec<int>::read(int& v, const Json& j, ReferenceResolver&) {
  if (!j.is_number_integer()) detail::expected("a whole number", j);
  if (j.is_number_unsigned() ? j.get<unsigned long long>() > INT_MAX
                             : (j.get<long long>() > INT_MAX || j.get<long long>() < INT_MIN)) {
    detail::expected("a whole number in the 32-bit range", j);
  }
  v = j.get<int>();
}

Json FieldCodec<Color>::write(const Color& c) {
  return {detail::float_json(c.r), detail::float_json(c.g), detail::float_json(c.b),
          detail::float_json(c.a)};
}

void FieldCodec<Color>::read(Color& c, const Json& j, ReferenceResolver&) {
  constexpr std::string_view what = "a colour [r, g, b(, a)] from 0 to 1 or \"#rrggbb(aa)\"";
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    int read = 0;
    const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                    std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &read) == 3 &&
                    read == 7 &&
                    (text.size() == 7 || std::sscanf(text.c_str() + 7, "%2x", &a) == 1);
    if (!ok) detail::expected(what, j);
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  const glm::vec4 v = detail::read_floats(j, 3, 4, what);
  c = {v.r, v.g, v.b, v.a};
}

void FieldCodec<SceneObject*>::read(SceneObject*& o, const Json& j, ReferenceResolver& resolver) {
  if (j.is_null()) {
    o = nullptr;
    return;
  }
  if (!j.is_string()) detail::expected("an object reference such as \"@/Canvas/Panel\"", j);
  auto [path, type] = detail::split_reference(j.get_ref<const std::string&>());
  if (path.empty() || !type.empty())
    detail::expected("an object reference such as \"@/Canvas/Panel\"", j);
  o = &resolver.object(path);
}

}  // namespace trackpaws

namespace trackpaws {

Json FieldCodec<HandlerBinding>::write(const HandlerBinding& b) {
  Json out = {{"target", FieldCodec<Component*>::write(b.target)}, {"handler", b.handler}};
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, float>) {
          out["arg"] = detail::float_json(v);
        } else if constexpr (!std::is_same_v<V, std::monostate>) {
          out["arg"] = v;
        }
      },
      b.arg);
  return out;
}

void FieldCodec<HandlerBinding>::read(HandlerBinding& b, const Json& j,
                                      ReferenceResolver& resolver) {
  constexpr std::string_view what =
      "a binding {\"target\": \"@/Path:Type\", \"handler\": \"Name\", \"arg\": optional}";
  if (!j.is_object() || !j.contains("target") || !j.contains("handler") ||
      !j["handler"].is_string()) {
    detail::expected(what, j);
  }
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "handler" && key != "arg") detail::expected(what, j);
  }
  HandlerBinding made;
  FieldCodec<Component*>::read(made.target, j["target"], resolver);
  made.handler = j["handler"].get<std::string>();
  if (j.contains("arg")) {
    const Json& arg = j["arg"];
    if (arg.is_string()) {
      made.arg = arg.get<std::string>();
    } else if (arg.is_number_integer()) {
      int v = 0;
      FieldCodec<int>::read(v, arg, resolver);
      made.arg = v;
    } else if (arg.is_number()) {
      made.arg = arg.get<float>();
    } else {
      detail::expected("an argument that is a string, a whole number or a number", arg);
    }
  }
  const Handler* h = made.target && made.target->type()
                         ? made.target->type()->find_handler(made.handler)
                         : nullptr;
  if (!h) {
    throw FieldError("no handler \"" + made.handler + "\" on " + made.target->type_name());
  }
  const auto given = static_cast<ArgKind>(made.arg.index());
  if (h->arg != given && !(h->arg == ArgKind::Float && given == ArgKind::Int)) {
    static constexpr const char* kinds[] = {"no argument", "a string", "a whole number",
                                            "a number"};
    throw FieldError("handler \"" + made.handler + "\" takes " + kinds[static_cast<int>(h->arg)] +
                     ", the binding gives " + kinds[static_cast<int>(given)]);
  }
  b = std::move(made);
}

}  // namespace trackpaws
