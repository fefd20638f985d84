#pragma once

// The headless demonstration run.

#include <filesystem>
#include <optional>

namespace trackpaws {

class ScenarioDriver;

// What `--headless` alone plays until the game's own start-up is in: the first scene of
// `scenes_folder` (by file name), or a small scene made here when there is none, for three
// seconds, printed as a script run prints.
int run_demo(ScenarioDriver& driver, const std::optional<std::filesystem::path>& scenes_folder);

}  // namespace trackpaws
