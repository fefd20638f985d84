#include "platform/scenes/scene_files.h"

#include <algorithm>
#include <map>

#include "platform/core/runtime.h"
#include "platform/scenes/scene_build.h"
#include "platform/scenes/scene_file_source.h"
#include "platform/scenes/scene_plan.h"

namespace trackpaws {

namespace scene_files {

namespace {
// Whether a file of the plan was written since it was read; a file that can't be looked at
// reads as never written.
bool changed_since_read(const ScenePlan& plan) {
  // Any difference counts, so a file replaced by an older copy is read again too.
  return std::any_of(plan.files.begin(), plan.files.end(),
                     [](const auto& file) { return last_written(file->shown) != file->written; });
}
}  // namespace

std::any SceneFileSource::prepare() const {
  // One reader at a time: runtimes sharing the source wait for the plan instead of reading too.
  std::lock_guard lock(mutex_);
  if (plan_ && !changed_since_read(*plan_)) return plan_;
  // If reading throws, plan_ keeps the old plan. A build that still holds the previous plan keeps
  // it alive through its own shared pointer when this replaces it.
  plan_ = read_scene_plan(file_);
  return plan_;
}

void SceneFileSource::build(Scene& scene, const std::any& prepared) const {
  // The pointer form of any_cast gives null for an empty or different content instead of throwing
  // bad_any_cast.
  const auto* plan = std::any_cast<std::shared_ptr<const ScenePlan>>(&prepared);
  if (!plan || !*plan) throw SceneError(file_.string() + ": the file was not read before building");
  build_scene(scene, **plan);
}

}  // namespace scene_files

std::string register_scene_file(Runtime& runtime, const std::filesystem::path& file) {
  // Read first, so a file without a usable name throws before anything is registered.
  std::string name = scene_files::declared_scene_name(file);
  runtime.scenes().register_scene(name, std::make_shared<scene_files::SceneFileSource>(file));
  return name;
}

namespace {
// The *.json files directly in `folder`, sorted by name.
std::vector<std::filesystem::path> scene_files_in(const std::filesystem::path& folder,
                                                  std::error_code& ec) {
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Separate from `ec`: one entry that can't be examined is passed over without ending the walk.
    std::error_code type_ec;
    if (it->is_regular_file(type_ec) && it->path().extension() == ".json") {
      files.push_back(it->path());
    }
  }
  // Directory order is unspecified; sorting decides which of two files with the same scene name is
  // kept and which file register_first_scene_file tries first.
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

SceneFolder::SceneFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::vector<std::filesystem::path> files = scene_files_in(folder, ec);
  if (ec) {
    problems_.push_back("Scene folder \"" + folder.string() +
                        "\" couldn't be read: " + ec.message());
    return;
  }
  // A name declared twice is neither file's: which one was meant is the author's to say.
  std::map<std::string, std::vector<std::filesystem::path>, std::less<>> declared;
  for (const auto& file : files) {
    try {
      declared[scene_files::declared_scene_name(file)].push_back(file);
    } catch (const SceneError& e) {
      problems_.push_back(std::string("Scene file skipped: ") + e.what());
    }
  }
  for (auto& [name, declaring] : declared) {
    if (declaring.size() == 1) {
      scenes_.emplace_back(name, std::make_shared<scene_files::SceneFileSource>(declaring[0]));
      continue;
    }
    std::string all;
    for (std::size_t i = 0; i < declaring.size(); ++i)
      all += (i == 0 ? "" : i + 1 == declaring.size() ? " and " : ", ") + declaring[i].string();
    problems_.push_back("Scene files skipped: " + all + " declare the same scene \"" + name +
                        "\"; none of them is used");
  }
}

void SceneFolder::register_in(Runtime& runtime) const {
  // Said to the player too, on standard error and on screen: a skipped scene changes the game.
  for (const std::string& problem : problems_) {
    runtime.log().write(problem);
    runtime.notices().add(problem);
  }
  for (const auto& [name, source] : scenes_)
    runtime.scenes().register_scene(name, source);
}

void register_scene_folder(Runtime& runtime, const std::filesystem::path& folder) {
  SceneFolder(folder).register_in(runtime);
}

std::optional<std::string> register_first_scene_file(Runtime& runtime,
                                                     const std::filesystem::path& folder) {
  std::error_code ec;
  // A folder that can't be read gives no error here, only fewer files or none.
  for (const auto& file : scene_files_in(folder, ec)) {
    try {
      return register_scene_file(runtime, file);
    } catch (const SceneError&) {
      // register_scene_folder logs the file's problem; the next file may do.
    }
  }
  return std::nullopt;
}

}  // namespace trackpaws
