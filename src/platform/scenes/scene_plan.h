#pragma once

// The reading half of scene files: a scene file and the prefabs it uses, parsed and checked into
// a plan of objects. It touches no runtime state, so it can run on a loading thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/json_text.h"
#include "platform/core/component_type.h"

namespace trackpaws::scene_files {

// Bounds of what one scene may hold with its prefabs expanded; the game's own scenes stay far
// below both.
inline constexpr int kMaxObjectDepth = 100;
inline constexpr int kMaxSceneObjects = 100'000;
inline constexpr std::size_t kMaxSceneComponentValues = 2'000'000;

// A parsed file; the plan points into its text and its nodes, so it lives as long as the plan.
struct SourceFile {
  SourceFile(std::string shown_as, std::string text, JsonComments comments,
             std::filesystem::file_time_type written_at)
      : shown(std::move(shown_as)), written(written_at), tree(std::move(text), comments) {}

  std::string shown;                        // the path as error messages print it
  std::filesystem::file_time_type written;  // as last_written told it when the text was read
  JsonTree tree;
};

// A field value as written, with the file it was written in and the object that "@./" is
// relative to (the root of the prefab instance it belongs to; -1 outside prefabs). The codecs
// read the value straight from the file's node.
struct FieldValue {
  std::string_view name;
  const JsonNode* value = nullptr;
  const SourceFile* file = nullptr;
  int base = -1;
};

struct ComponentPlan {
  std::string_view type;
  bool enabled = true;
  const SourceFile* file = nullptr;
  std::vector<FieldValue> fields;
};

struct ObjectPlan {
  int id = 0;  // numbered in creation order
  std::string_view name;
  std::string_view path;  // kept in the plan's PathStore
  std::string_view tag = "Untagged";
  bool active = true;
  bool survives = false;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::string_view
      parent_ref;  // "/Path" of a top-level object given "parent": "@/Path"; else empty
  const SourceFile* file = nullptr;
  std::vector<ComponentPlan> components;
  std::vector<ObjectPlan> children;
};

struct ResourcePlan {
  std::string kind;
  std::string name;
  Json data;  // everything but kind and name
  const SourceFile* file = nullptr;
};

// Object paths, kept in a few large blocks rather than one allocation each.
class PathStore {
 public:
  // `parent` + "/" + `name`, kept as long as the store.
  std::string_view join(std::string_view parent, std::string_view name);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

struct ScenePlan {
  std::string name;
  std::vector<std::unique_ptr<SourceFile>> files;
  PathStore paths;
  std::vector<ResourcePlan> resources;
  std::vector<ObjectPlan> objects;  // top-level entries, in file order
  int object_count = 0;
  // Each object's id by its path, "/Canvas/Panel".
  std::unordered_map<std::string_view, int, NameHash, std::equal_to<>> ids;
  std::size_t component_values = 0;  // components and their field values, prefabs expanded
};

// Reads and parses a JSON file with comments; throws SceneError naming the file, and the line
// and column of a syntax error.
std::unique_ptr<SourceFile> read_source_file(const std::filesystem::path& file);

// The "scene" name of a parsed scene file; throws SceneError when it has none.
std::string scene_name(const JsonNode& doc, std::string_view shown_file);

// The "scene" name a file declares, found by a syntax check that builds no document; throws
// SceneError as `read_json_file` and `scene_name` do.
std::string declared_scene_name(const std::filesystem::path& file);

// Reads a scene file and its prefabs (from `<its folder>/prefabs/`) into a plan; throws
// SceneError naming the file, the object and the key or field that is wrong.
std::shared_ptr<const ScenePlan> read_scene_plan(const std::filesystem::path& file);

}  // namespace trackpaws::scene_files
