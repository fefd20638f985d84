// Feeds each input to the scene reader as a scene file beside the game's prefabs, with the
// game's types installed, loads it and plays two frames. A broken file must give a SceneError
// and leave the running scene alone; anything else (a crash, a sanitizer report) is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace {
namespace fs = std::filesystem;

// A folder of this process's own: the input as a scene file, and the game's prefabs.
fs::path scratch_folder() {
  const fs::path folder =
      fs::temp_directory_path() / ("trackpaws-fuzz-scene-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::error_code exists;
  fs::create_directory_symlink(fs::path(TRACKPAWS_SOURCE_DIR) / "scenes" / "prefabs",
                               folder / "prefabs", exists);
  return folder;
}

trackpaws::Runtime& runtime() {
  static trackpaws::Runtime* made = [] {
    auto* rt = new trackpaws::Runtime();
    trackpaws::install_game(*rt);
    rt->scenes().register_scene("Home",
                                [](trackpaws::Scene& scene) { scene.create_object("Home"); });
    rt->scenes().load("Home");
    rt->frame(1.0 / 60);
    return rt;
  }();
  return *made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path file = scratch_folder() / "fuzz.json";
  trackpaws::Runtime& rt = runtime();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const std::string name = trackpaws::register_scene_file(rt, file);
    rt.scenes().load(name);
    rt.frame(1.0 / 60);
    rt.frame(1.0 / 60);
  } catch (const trackpaws::SceneError&) {
    // The reader refused the file in words: what it is for.
  }
  if (rt.scenes().active_scene_name() != "Home") {
    // Back to a known scene, so one input's scene never plays into the next.
    rt.scenes().load("Home");
    rt.frame(1.0 / 60);
  }
  rt.log().clear();
  return 0;
}
