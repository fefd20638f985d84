/*
 * Checks a resource's JSON up front and reports problems as FieldErrors. The constructor turns
 * away unknown keys before a value is read; the read templates in the header then decode one key
 * at a time, handing the codec a NoReferences that throws when asked for a reference.
 */
#include "platform/ui/resource_description.h"

#include <algorithm>

namespace trackpaws {

namespace detail {
SceneObject& NoReferences::object(std::string_view path) {
  throw FieldError("a resource can't refer to the object \"" + std::string(path) + "\"");
}

Component& NoReferences::component(std::string_view path, std::string_view type) {
  throw FieldError("a resource can't refer to the component \"" + std::string(path) + ":" +
                   std::string(type) + "\"");
}

Resource& NoReferences::resource(std::string_view kind, std::string_view name) {
  throw FieldError("a resource can't refer to the resource \"" + std::string(kind) + ":" +
                   std::string(name) + "\"");
}
}  // namespace detail

ResourceDescription::ResourceDescription(std::string_view kind, const Json& data,
                                         std::initializer_list<std::string_view> keys)
    : data_(data) {
  // data_ is a reference, so the Json must outlive this object.
  if (!data_.is_object()) detail::expected("an object of the resource's values", data_);
  for (const auto& [key, value] : data_.items()) {
    const bool known =
        key == "kind" || key == "name" || std::find(keys.begin(), keys.end(), key) != keys.end();
    if (!known) fail(key, "not a value a " + std::string(kind) + " has");
  }
}

// The header's read() sends a codec's FieldError through here too, which puts the key in front of
// its message.
void ResourceDescription::fail(std::string_view key, std::string_view problem) const {
  throw FieldError(std::string(key) + ": " + std::string(problem));
}

}  // namespace trackpaws
