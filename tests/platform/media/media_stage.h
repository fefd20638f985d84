#pragma once

// A runtime with the media types and one scene to play sounds and clips in.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/runtime.h"
#include "platform/media/media.h"

namespace trackpaws::media_test {

constexpr double kFrame = 1.0 / 60;

// Resolves "sound:Click" from the runtime's library, as scene files do; the stage has no
// references to objects or components.
class LibraryResolver final : public ReferenceResolver {
 public:
  explicit LibraryResolver(Runtime& rt) : rt_(rt) {}
  SceneObject& object(std::string_view path) override {
    throw FieldError("no object \"" + std::string(path) + "\" on the stage");
  }
  Component& component(std::string_view path, std::string_view) override {
    throw FieldError("no component \"" + std::string(path) + "\" on the stage");
  }
  Resource& resource(std::string_view kind, std::string_view name) override {
    if (Resource* found = rt_.resources().find(kind, name)) return *found;
    throw FieldError("no " + std::string(kind) + " \"" + std::string(name) + "\"");
  }

 private:
  Runtime& rt_;
};

// A runtime with the media types and a scene of objects each holding one component of type T,
// its fields set from scene-file JSON through the registered setters.
class MediaStage {
 public:
  MediaStage() {
    install_media(rt);
    rt.scenes().register_scene("Empty", [](Scene&) {});
  }

  void add_sound(const std::string& name, double length) {
    rt.resources().add((*rt.registry().resource_reader("sound"))(name, {{"length", length}}));
  }

  void set_field(Component& component, std::string_view field, const Json& value) {
    LibraryResolver resolver(rt);
    component.type()->find_field(field)->set(component, value, resolver);
  }

  // Builds the scene, loads it and runs its first frame.
  template <class T>
  std::vector<T*> load_all(std::vector<std::pair<std::string, Json>> objects) {
    rt.scenes().register_scene("Stage", [this, objects](Scene& scene) {
      const ComponentType& type = *rt.registry().find<T>();
      for (const auto& [name, fields] : objects) {
        Component& component = scene.create_object(name).add_component(type.make(), &type);
        for (const auto& [field, value] : fields.items())
          set_field(component, field, value);
      }
    });
    rt.scenes().load("Stage");
    rt.frame(kFrame);
    std::vector<T*> loaded;
    for (const auto& [name, fields] : objects)
      loaded.push_back(rt.scenes().find(name)->template get_component<T>());
    return loaded;
  }

  template <class T>
  T& load(const std::string& name, const Json& fields = Json::object()) {
    return *load_all<T>({{name, fields}}).front();
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i)
      rt.frame(kFrame);
  }

  Runtime rt;
};

}  // namespace trackpaws::media_test
