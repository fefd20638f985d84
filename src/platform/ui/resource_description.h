#pragma once

// Reading resource descriptions from scene files, with errors that name the field.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"

namespace trackpaws {

namespace detail {
// Resources stand alone: their descriptions name no objects, components or other resources.
class NoReferences final : public ReferenceResolver {
 public:
  SceneObject& object(std::string_view path) override;
  Component& component(std::string_view path, std::string_view type) override;
  Resource& resource(std::string_view kind, std::string_view name) override;
};
}  // namespace detail

// Reads the scene-file description of a resource ({"size": [64, 64], "color": "#ffcc00"}) with
// the field codecs. Errors are FieldErrors naming the key ("size: missing"); the scene reader
// adds which resource it was. A key the kind does not know is one too, so a misspelt "colour"
// doesn't pass unnoticed.
class ResourceDescription {
 public:
  // `keys` are the ones the kind reads; "kind" and "name", if the reader leaves them in, pass.
  ResourceDescription(std::string_view kind, const Json& data,
                      std::initializer_list<std::string_view> keys);

  // Leaves `value` as it is when the key is absent.
  template <class T>
  void read(std::string_view key, T& value) const;
  template <class T>
  void read_required(std::string_view key, T& value) const;
  [[noreturn]] void fail(std::string_view key, std::string_view problem) const;

 private:
  const Json& data_;
};

template <class T>
void ResourceDescription::read(std::string_view key, T& value) const {
  const auto found = data_.find(std::string(key));
  if (found == data_.end()) return;
  detail::NoReferences none;
  try {
    FieldCodec<T>::read(value, *found, none);
  } catch (const FieldError& e) {
    fail(key, e.what());
  }
}

template <class T>
void ResourceDescription::read_required(std::string_view key, T& value) const {
  if (!data_.contains(std::string(key))) fail(key, "missing");
  read(key, value);
}

}  // namespace trackpaws
