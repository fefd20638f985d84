#pragma once

// Scenes written as JSON files (comments allowed), one per scene, with prefabs under
// `<folder>/prefabs/`. The format is described in docs/scene-format.md.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component_type.h"

namespace trackpaws {

class Component;
class Resource;
class Runtime;
class Scene;
class SceneObject;
class SceneSource;

// Registers a scene file under the name it declares; throws SceneError if the file can't be read
// or has no "scene" name. The file is read again at every load, so edits show on the next load.
std::string register_scene_file(Runtime& runtime, const std::filesystem::path& file);

// The scene files directly in a folder (*.json, prefabs/ excluded), each under the name it
// declares; a file that can't be read is skipped with one line naming it and the problem, and
// files declaring the same name are all skipped with one line naming them. The lines go to the
// log and to the player's notices.
// Registering one SceneFolder in many runtimes gives them the same sources, so each file is read
// once for all of them (the balance tool's races): what a source keeps is immutable, and it reads
// under a lock, so runtimes on several threads may load from it at once.
class SceneFolder {
 public:
  explicit SceneFolder(const std::filesystem::path& folder);

  // Registers every scene in `runtime` and writes the lines of the skipped files to its log.
  void register_in(Runtime& runtime) const;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<const SceneSource>>> scenes_;
  std::vector<std::string> problems_;
};

// Registers the scene files of `folder` as SceneFolder reads them.
void register_scene_folder(Runtime& runtime, const std::filesystem::path& folder);

// Registers the first scene file of `folder` by file name that reads, and returns its scene's
// name; none when no file does. For hosts that open whatever a folder holds.
std::optional<std::string> register_first_scene_file(Runtime& runtime,
                                                     const std::filesystem::path& folder);

// The objects of a scene with their name, tag, active flag, transform and components' fields, as
// JSON (stable, for comparing scenes and for printing). It uses the keys of scene files, so a
// dump reads back as a scene file.
Json dump_scene(const Scene& scene);

// One component's public fields as JSON: {"type": "...", "enabled": true, "fields": {...}}.
Json dump_component(const Component& component);

// Sets one public field from its scene-file JSON, resolving references in the component's scene
// (and rt.resources()). Throws FieldError naming the component type and the field when it does
// not fit or does not exist.
void set_field(Component& component, std::string_view field, const Json& value);

// A resolver of references in a live scene: objects by path ("/Canvas/Panel"), components by
// path and registered type name, resources by kind and name. Each throws FieldError naming what
// is missing.
class SceneResolver : public ReferenceResolver {
 public:
  SceneResolver(Scene& scene, Runtime& runtime);

  SceneObject& object(std::string_view path) override;
  Component& component(std::string_view path, std::string_view type) override;
  Resource& resource(std::string_view kind, std::string_view name) override;

 protected:
  // What a reference names, or nullptr. Scene loading overrides these to see objects by an index
  // and resources that are not in the library yet.
  virtual SceneObject* find_object(std::string_view path);
  virtual Resource* find_resource(std::string_view kind, std::string_view name);

  Scene& scene() const { return scene_; }
  Runtime& runtime() const { return runtime_; }

 private:
  Scene& scene_;
  Runtime& runtime_;
};

}  // namespace trackpaws
