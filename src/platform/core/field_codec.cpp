/*
 * Converts component field values to and from JSON: whole numbers, colours, object references and
 * handler bindings. Each reader checks the shape and range of what it is given and throws
 * FieldError on a mismatch, quoting the value. The target variable is assigned last, so a failed
 * read leaves the field as it was. The binding reader builds on the others and also checks its
 * handler against the target's type.
 */
#include "platform/core/field_codec.h"

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/base/json_text.h"

namespace trackpaws::detail {

// Never returns. Callers count on that: they go on to use the value without an else branch after
// the call.
void expected(std::string_view what, JsonValue got) {
  throw FieldError("expected " + std::string(what) + ", got " + got.preview());
}

Json float_json(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return static_cast<double>(value);
  // The shortest text that identifies the float is read back as a double, so 0.1f is written as
  // 0.1 and not as 0.10000000149011612.
  return std::stod(std::string(text, end));
}

float read_float(JsonValue j, std::string_view what) {
  if (!j.is_number()) expected(what, j);
  const double number = j.number();
  // Checked while still a double, because converting a value outside float's range is undefined.
  if (std::abs(number) > std::numeric_limits<float>::max()) {
    expected(std::string(what) + " in the 32-bit float range", j);
  }
  return static_cast<float>(number);
}

glm::vec4 read_floats(JsonValue j, int min_count, int max_count, std::string_view what) {
  const auto size = static_cast<int>(j.size());
  if (!j.is_array() || size < min_count || size > max_count) expected(what, j);
  // Elements that are not given keep these defaults, so a colour of three numbers gets alpha 1.
  // The vector has four places, so max_count must not exceed 4.
  glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < size; ++i) {
    const JsonValue item = j[static_cast<std::size_t>(i)];
    if (!item.is_number()) expected(what, j);
    const double number = item.number();
    if (std::abs(number) > std::numeric_limits<float>::max()) {
      expected(std::string(what) + " in the 32-bit float range", j);
    }
    v[i] = static_cast<float>(number);
  }
  return v;
}

std::pair<std::string_view, std::string_view> split_reference(std::string_view text) {
  if (!text.starts_with("@")) return {{}, {}};
  text.remove_prefix(1);
  // Splits at the last colon: "@/A:B:C" gives the path "/A:B" and the type "C". Text without the
  // "@" gives two empty parts. Both views point into the caller's text and must not outlive it.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return {text, {}};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace trackpaws::detail

namespace trackpaws {

void FieldCodec<int>::read(int& v, JsonValue j, ReferenceResolver&) {
  if (!j.is_number_integer()) detail::expected("a whole number", j);
  // An unsigned number needs only the upper bound. -2147483648 is accepted, 2147483648 is not.
  if (j.is_number_unsigned() ? j.natural() > INT_MAX
                             : (j.whole() > INT_MAX || j.whole() < INT_MIN)) {
    detail::expected("a whole number in the 32-bit range", j);
  }
  v = static_cast<int>(j.whole());
}

Json FieldCodec<Color>::write(const Color& c) {
  return {detail::float_json(c.r), detail::float_json(c.g), detail::float_json(c.b),
          detail::float_json(c.a)};
}

namespace {
// "#rrggbb" or "#rrggbbaa" with nothing but hex digits after the '#': no signs, spaces or "0x".
std::optional<Color> hex_colour(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Seven characters give three rounds and leave alpha at 1; nine give four. "#ff8000" becomes 1,
  // 128/255 (about 0.502) and 0.
  for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
    const char* first = text.data() + 1 + 2 * i;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // The end test catches pairs such as "1g", where from_chars succeeds after a single digit.
    if (ec != std::errc() || end != first + 2) return std::nullopt;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}
}  // namespace

void FieldCodec<Color>::read(Color& c, JsonValue j, ReferenceResolver&) {
  constexpr std::string_view what = "a colour [r, g, b(, a)] from 0 to 1 or \"#rrggbb(aa)\"";
  if (j.is_string()) {
    const std::optional<Color> parsed = hex_colour(j.string());
    if (!parsed) detail::expected(what, j);
    c = *parsed;
    return;
  }
  const glm::vec4 v = detail::read_floats(j, 3, 4, what);
  c = {v.r, v.g, v.b, v.a};
}

void FieldCodec<SceneObject*>::read(SceneObject*& o, JsonValue j, ReferenceResolver& resolver) {
  if (j.is_null()) {
    o = nullptr;
    return;
  }
  if (!j.is_string()) detail::expected("an object reference such as \"@/Canvas/Panel\"", j);
  auto [path, type] = detail::split_reference(j.string());
  // An empty path means the "@" or the name after it is missing. A type after the colon would name
  // a component, which this field cannot hold.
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
        // A binding without an argument gets no "arg" key, and read() then leaves the argument
        // empty, so it survives a round trip.
        if constexpr (std::is_same_v<V, float>) {
          out["arg"] = detail::float_json(v);
        } else if constexpr (!std::is_same_v<V, std::monostate>) {
          out["arg"] = v;
        }
      },
      b.arg);
  return out;
}

void FieldCodec<HandlerBinding>::read(HandlerBinding& b, JsonValue j, ReferenceResolver& resolver) {
  constexpr std::string_view what =
      "a binding {\"target\": \"@/Path:Type\", \"handler\": \"Name\", \"arg\": optional}";
  static constexpr std::string_view keys[] = {"target", "handler", "arg"};
  const std::optional<JsonValue> target = j.find("target");
  const std::optional<JsonValue> handler = j.find("handler");
  if (!target || !handler || !handler->is_string() || j.unknown_key(keys)) {
    detail::expected(what, j);
  }
  // Filled in and checked as a whole, then moved into b at the end, so an error halfway leaves the
  // old binding intact.
  HandlerBinding made;
  made.handler = handler->string();
  FieldCodec<Component*>::read(made.target, *target, resolver);
  if (!made.target) throw FieldError("the binding of \"" + made.handler + "\" has no target");
  if (const std::optional<JsonValue> written = j.find("arg")) {
    const JsonValue arg = *written;
    if (arg.is_string()) {
      made.arg = std::string(arg.string());
    } else if (arg.is_number_integer()) {
      int v = 0;
      FieldCodec<int>::read(v, arg, resolver);
      made.arg = v;
    } else if (arg.is_number()) {
      made.arg = detail::read_float(arg, "a number");
    } else {
      detail::expected("an argument that is a string, a whole number or a number", arg);
    }
  }
  // The target has to be read by now, since its type decides which handler names exist.
  const Handler* h =
      made.target->type() ? made.target->type()->find_handler(made.handler) : nullptr;
  if (!h) {
    throw FieldError("no handler \"" + made.handler + "\" on " + made.target->type_name());
  }
  const auto given = static_cast<ArgKind>(made.arg.index());
  // The same rule as in call_handler(), where an int also fits a float handler. Checking it here
  // reports a mismatch when the binding is read, while invoke() would only return false.
  if (h->arg != given && !(h->arg == ArgKind::Float && given == ArgKind::Int)) {
    // Indexed by ArgKind, so the texts must stay in the order of its values.
    static constexpr const char* kinds[] = {"no argument", "a string", "a whole number",
                                            "a number"};
    throw FieldError("handler \"" + made.handler + "\" takes " + kinds[static_cast<int>(h->arg)] +
                     ", the binding gives " + kinds[static_cast<int>(given)]);
  }
  b = std::move(made);
}

}  // namespace trackpaws
