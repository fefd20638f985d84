#pragma once

// Registry: every component type by the name scene files write.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/resource.h"

namespace trackpaws {

template <class T>
class TypeBuilder;

// Every component type the scenes may use, registered once under the name scene files write.
// Scene reading, field dumps, button bindings, messages, calls by name and routines by name all
// look types up here.
class Registry {
 public:
  // Makes a resource of one kind from its scene-file description (everything but kind and name).
  using ResourceReader =
      std::function<std::unique_ptr<Resource>(std::string name, const Json& data)>;

  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers T under `name`; describe its fields and handlers on the returned builder.
  template <class T>
  TypeBuilder<T> add(std::string name);
  // The builder of a type registered before, to add fields or handlers from another module.
  template <class T>
  TypeBuilder<T> extend();

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  template <class T>
  const ComponentType* find() const {
    return find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

  // Resource kinds scene files may declare ("sound", "sprite", "sky").
  void add_resource_kind(std::string kind, ResourceReader reader);
  const ResourceReader* resource_reader(std::string_view kind) const;

 private:
  ComponentType& insert(std::unique_ptr<ComponentType> type);
  ComponentType& existing(std::type_index type);

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*, NameHash, std::equal_to<>> by_name_;
  std::unordered_map<std::type_index, ComponentType*> by_type_;
  std::map<std::string, ResourceReader, std::less<>> resource_readers_;
};

}  // namespace trackpaws

#include "platform/core/component.h"
#include "platform/core/type_builder.h"

namespace trackpaws {

template <class T>
TypeBuilder<T> Registry::add(std::string name) {
  auto make = []() -> std::unique_ptr<Component> { return make_component<T>(); };
  return TypeBuilder<T>(insert(std::make_unique<ComponentType>(std::move(name), typeid(T), make)));
}

template <class T>
TypeBuilder<T> Registry::extend() {
  return TypeBuilder<T>(existing(typeid(T)));
}

}  // namespace trackpaws
