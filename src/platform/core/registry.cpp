/*
 * Owns the component types in one list and indexes them by name and by C++ type, so both look-ups
 * reach the same object. A look-up gives null for an unknown key, while extending an unknown type
 * throws.
 */
#include "platform/core/registry.h"

#include <stdexcept>

namespace trackpaws {

ComponentType& Registry::insert(std::unique_ptr<ComponentType> type) {
  // Both keys are checked before anything is stored, so a duplicate throws with the registry
  // unchanged.
  if (by_name_.count(type->name()) || by_type_.count(type->type())) {
    throw std::logic_error("component type \"" + type->name() + "\" is registered twice");
  }
  ComponentType& added = *types_.emplace_back(std::move(type));
  by_name_.emplace(added.name(), &added);
  by_type_.emplace(added.type(), &added);
  return added;
}

ComponentType& Registry::existing(std::type_index type) {
  auto it = by_type_.find(type);
  if (it == by_type_.end())
    throw std::logic_error("extending a component type that is not registered");
  return *it->second;
}

const ComponentType* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const ComponentType* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

void Registry::add_resource_kind(std::string kind, ResourceReader reader) {
  // A kind added again replaces its earlier reader, where a component type would throw.
  resource_readers_[std::move(kind)] = std::move(reader);
}

const Registry::ResourceReader* Registry::resource_reader(std::string_view kind) const {
  auto it = resource_readers_.find(kind);
  return it == resource_readers_.end() ? nullptr : &it->second;
}

}  // namespace trackpaws
