#pragma once

#include <filesystem>

#include "platform/core/scene_manager.h"

namespace trackpaws::scene_files {

// A scene made from its file: `prepare` reads the file and its prefabs into a plan (any thread),
// `build` makes the resources and objects from the plan (main thread).
class SceneFileSource : public SceneSource {
 public:
  explicit SceneFileSource(std::filesystem::path file) : file_(std::move(file)) {}

  std::any prepare() const override;
  void build(Scene& scene, const std::any& prepared) const override;

 private:
  std::filesystem::path file_;
};

}  // namespace trackpaws::scene_files
