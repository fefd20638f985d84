#pragma once

// Scene files written by a test into a folder of its own.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

// Scene files written by a test into a folder of their own, removed with it. Each file is read
// again at every load, so the folder lives as long as the test.
class SceneTextFolder {
 public:
  SceneTextFolder()
      : dir_(std::filesystem::temp_directory_path() /
             ("trackpaws-ui-scenes-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~SceneTextFolder() { std::filesystem::remove_all(dir_); }
  SceneTextFolder(const SceneTextFolder&) = delete;
  SceneTextFolder& operator=(const SceneTextFolder&) = delete;

  // Registers `text` as a scene file, loads it and runs its first frame.
  void load(Runtime& rt, const std::string& text) {
    const std::filesystem::path file = dir_ / ("scene" + std::to_string(count_++) + ".json");
    std::ofstream(file) << text;
    rt.scenes().load(register_scene_file(rt, file));
    rt.frame(1.0 / 60);
  }

 private:
  std::filesystem::path dir_;
  int count_ = 0;
};

}  // namespace trackpaws
