#pragma once

// The scene source that reads scene files and keeps their plans while the files stay unchanged.

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/scene_manager.h"

namespace trackpaws::scene_files {

struct ScenePlan;

// A scene made from its file: `prepare` reads the file and its prefabs into a plan (any thread),
// `build` makes the resources and objects from the plan (main thread). The plan is kept while
// none of its files has changed, so a scene loaded again is not read again; an edit shows on the
// next load. Runtimes that share the source share the plan, which nothing changes once read.
class SceneFileSource : public SceneSource {
 public:
  explicit SceneFileSource(std::filesystem::path file) : file_(std::move(file)) {}

  std::any prepare() const override;
  void build(Scene& scene, const std::any& prepared) const override;

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;  // loading threads and runtimes on other threads may read too
  mutable std::shared_ptr<const ScenePlan> plan_;
};

}  // namespace trackpaws::scene_files
