#pragma once

// Resources: named assets, and the library that holds them.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace trackpaws {

// A named asset that scenes refer to by kind and name ("sound:Click", "sprite:Badge1").
class Resource {
 public:
  Resource(std::string kind, std::string name) : kind_(std::move(kind)), name_(std::move(name)) {}
  virtual ~Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  const std::string& kind() const { return kind_; }
  const std::string& name() const { return name_; }

 private:
  std::string kind_;
  std::string name_;
};

// Every resource the runtime knows, by kind and name. Resources outlive the scenes that
// declare them, so a reference never dangles across a scene change.
class ResourceLibrary {
 public:
  Resource* find(std::string_view kind, std::string_view name) const;
  template <class T>
  T* find(std::string_view kind, std::string_view name) const {
    return dynamic_cast<T*>(find(kind, name));
  }
  // Adds the resource, or keeps the one already known under its kind and name.
  Resource& add(std::unique_ptr<Resource> resource);

 private:
  // Ordered by kind, then name; searched with views, so a look-up copies no names.
  struct ByKindAndName {
    using is_transparent = void;
    using Names = std::pair<std::string_view, std::string_view>;
    static Names names(const Names& n) { return n; }
    static Names names(const std::pair<std::string, std::string>& n) { return {n.first, n.second}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return names(a) < names(b);
    }
  };
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Resource>, ByKindAndName> items_;
};

}  // namespace trackpaws
