// A run that could not save the player's last changes ends saying so, last, with a status that
// scripts and CI see.

#include "app/progress_on_exit.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/headless/headless.h"
#include "platform/base/debug_log.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Another copy of the game holding the save's write lock for as long as it lives.
class LockedSave {
 public:
  explicit LockedSave(const fs::path& save) {
    sqlite3_open(save.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT INTO preferences VALUES ('Held', 1)", nullptr,
                 nullptr, nullptr);
  }
  ~LockedSave() { sqlite3_close(db_); }  // rolls back
  LockedSave(const LockedSave&) = delete;
  LockedSave& operator=(const LockedSave&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

TEST(ProgressOnExit, ChangesThatCouldNotBeSavedEndTheRunWithItsOwnStatusSaidLast) {
  const fs::path folder =
      fs::temp_directory_path() / ("trackpaws-progress-exit-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path save = folder / "preferences.db";
  {
    DebugLog log;
    Preferences(save, log).set_int("Cash", 1000);
  }
  Options options;
  options.headless = true;
  options.preferences = save.string();
  options.script = "-";
  std::istringstream in("pref-int Cash 5\nprint pref-int Cash\n");
  std::ostringstream out, err;
  int status = 0;
  {
    const LockedSave locked(save);
    status = run_headless(options, in, out, err);
  }
  EXPECT_EQ(status, kProgressLost) << out.str() << err.str();
  EXPECT_THAT(out.str(), HasSubstr("pref-int \"Cash\" = 5"));
  const std::string said = err.str();
  const std::string last = said.substr(said.rfind('\n', said.size() - 2) + 1);
  EXPECT_THAT(last, StartsWith("trackpaws: Progress lost: 1 changes could not be saved to"));
  DebugLog log;
  EXPECT_EQ(Preferences(save, log).get_int("Cash"), 1000);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace trackpaws
