#pragma once

// Component types: their fields, handlers and the codecs that read them.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace trackpaws {

class Component;
class SceneObject;
class Resource;
class JsonValue;
using Json = nlohmann::json;

// The argument a handler takes: none, a string, an int or a float.
using HandlerArg = std::variant<std::monostate, std::string, int, float>;
enum class ArgKind { None, String, Int, Float };

struct Handler {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool starts_routine = false;
  std::function<void(Component&, const HandlerArg&)> call;
};

// A field value that does not fit its field; the message says what was expected.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a field turns a reference written in a scene file into the thing it names.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // Each throws FieldError when nothing by that name exists.
  virtual SceneObject& object(std::string_view path) = 0;
  virtual Component& component(std::string_view path, std::string_view type) = 0;
  virtual Resource& resource(std::string_view kind, std::string_view name) = 0;
};

// The objects and components one destruction takes away. Reference fields naming any of them
// are set to none before they go, so no field is ever left pointing at a freed object.
struct Removal {
  std::unordered_set<const SceneObject*> objects;
  std::unordered_set<const Component*> components;

  bool has(const SceneObject* object) const { return objects.contains(object); }
  bool has(const Component* component) const { return components.contains(component); }
};

struct Field {
  std::string name;
  std::function<Json(const Component&)> get;
  // Reads a document or a parsed file's node alike (json_text.h).
  std::function<void(Component&, JsonValue, ReferenceResolver&)> set;
  // Only for fields that hold references: sets those into `removal` to none.
  std::function<void(Component&, const Removal&)> forget;
};

// Hashes any spelling of a string, so maps keyed by std::string are searched with a string_view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

// Where each name first comes in a list of named items (fields, handlers): scene loads look up
// every field they set by name. It keeps places, not names: the list's own names are compared.
// Its members are used by ComponentType alone, which defines them.
class NameIndex {
 public:
  // After `items` was given a last item.
  template <class Items>
  void added(const Items& items);
  // The place of `name`, or items.size() when the list has no such name.
  template <class Items>
  std::size_t find(const Items& items, std::string_view name) const;

 private:
  // A short list is searched name by name, lengths first, which is quicker than hashing; the
  // table is made only when a list outgrows it, as most types have a few fields.
  static constexpr std::size_t kShortList = 8;
  // Open addressing: each slot holds a place plus one (0 is empty) and the name's hash.
  struct Slot {
    std::uint32_t place_plus_one = 0;
    std::uint32_t hash = 0;
  };
  template <class Items>
  void insert(const Items& items, std::size_t at);
  std::vector<Slot> slots_;  // none while the list is short; then a power of two, under half full
  std::size_t used_ = 0;
};

// What the engine knows of one component type: the name scene files use, how to make one, and
// its public fields and handlers in declaration order.
class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type,
                std::function<std::unique_ptr<Component>()> make)
      : name_(std::move(name)), type_(type), make_(std::move(make)) {}

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  std::unique_ptr<Component> make() const;

  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Handler>& handlers() const { return handlers_; }
  const Field* find_field(std::string_view name) const;
  const Handler* find_handler(std::string_view name) const;

  void add_field(Field field);
  void add_handler(Handler handler);
  Handler& handlers_back() { return handlers_.back(); }

 private:
  std::string name_;
  std::type_index type_;
  std::function<std::unique_ptr<Component>()> make_;
  std::vector<Field> fields_;
  std::vector<Handler> handlers_;
  NameIndex field_index_;
  NameIndex handler_index_;
};

// Calls a handler with an argument, converting an int to a float where the handler takes one.
// Returns false, calling nothing, when the argument does not fit.
bool call_handler(const Handler& handler, Component& target, const HandlerArg& arg);

}  // namespace trackpaws

namespace trackpaws {

// A handler bound in a scene, as buttons and toggles bind them: a component, a handler name,
// and the argument written beside it.
struct HandlerBinding {
  Component* target = nullptr;
  std::string handler;
  HandlerArg arg;

  // Calls it; false when the target is gone or has no such handler for that argument.
  bool invoke() const;
};

}  // namespace trackpaws
