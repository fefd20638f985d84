/*
 * Looks resources up by kind and name; the first added under a key stays.
 */
#include "platform/core/resource.h"

namespace trackpaws {

Resource* ResourceLibrary::find(std::string_view kind, std::string_view name) const {
  auto it = items_.find(std::pair(kind, name));
  return it == items_.end() ? nullptr : it->second.get();
}

Resource& ResourceLibrary::add(std::unique_ptr<Resource> resource) {
  auto key = std::make_pair(resource->kind(), resource->name());
  // On a duplicate, the newcomer is destroyed with the parameter.
  auto [it, inserted] = items_.try_emplace(std::move(key), std::move(resource));
  return *it->second;
}

}  // namespace trackpaws
