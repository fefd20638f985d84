// Tests of the preferences store: values, files, failures and what the player is told.
#include "platform/store/preferences.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trackpaws {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// A file that does not exist reads as an empty string, since the stream fails to open and both
// iterators are then equal. Comparisons of journals rely on this where there is none.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes on each run, so a failure caused by them can be repeated.
std::string random_bytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(generator());
  return bytes;
}

std::string quoted(const fs::path& file) {
  return "\"" + file.string() + "\"";
}

// Files the store set aside next to `file`, oldest first, without their journals.
std::vector<fs::path> set_aside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".corrupt-";
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // A journal set aside with its database shares the prefix, and would make one damaged file
    // count as two or three.
    const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with(prefix) && !journal) found.push_back(entry.path());
  }
  // A directory is listed in no particular order. Sorting by name is what makes back() the newest,
  // so the names must sort by age.
  std::sort(found.begin(), found.end());
  return found;
}

// Each test plays in a folder of its own, removed afterwards.
class PreferencesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterized test's name ends in '/' and its parameter's name; as a dash it stays one
    // folder.
    std::replace(test.begin(), test.end(), '/', '-');
    folder_ = fs::temp_directory_path() /
              ("trackpaws-preferences-" + std::to_string(getpid()) + "-" + test);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "preferences.db"; }

  fs::path folder_;
  DebugLog log_;
};

// What each getter must hand back for a key after write_sample.
struct Reading {
  // A key holds one type at a time, so at least one of the two expected values is the fallback:
  // "Level" reads 3 as an integer and kNoString as a string.
  std::string key;
  int as_int;
  std::string as_string;
};

// Neither fallback is ever stored by write_sample, so getting one back proves that the key has no
// value of that type.
constexpr int kNoInt = -1;
constexpr const char* kNoString = "(none)";

std::string long_text() {
  // Longer than SQLite's largest page of 65,536 bytes, so the value cannot fit in a single page.
  return std::string(100'000, 'z');
}

void write_sample(Preferences& preferences) {
  preferences.set_int("Level", 3);
  preferences.set_int("level", -4);
  preferences.set_int("Level ", INT_MAX);
  preferences.set_int("Lowest", INT_MIN);
  // The length is given because the key holds a null character: 3 + 1 + 5 = 9. Without it the key
  // would end at "Paw", which expect_sample checks is absent.
  preferences.set_int(std::string_view("Paw\0print", 9), 8);
  preferences.set_string("Level Number", "12");
  // This view has a null data pointer, yet must be stored as an empty string and not as a missing
  // value.
  preferences.set_string("Empty", std::string_view());
  preferences.set_string("Köpek 🐕", "Pötä 🐾 猫");
  preferences.set_string("Long", long_text());
  // From here two keys are written twice with different types. The later write replaces the
  // earlier one, in both directions: "BuyItem_12" ends as "bought" only, and "Coins" as 0 only.
  preferences.set_int("BuyItem_12", 1);
  preferences.set_string("BuyItem_12", "bought");
  preferences.set_string("Coins", "many");
  preferences.set_int("Coins", 0);
}

void expect_sample(Preferences& preferences) {
  // A whole number reads as its text too, and the text of one as the number.
  const Reading readings[] = {
      {"Level", 3, "3"},
      {"level", -4, "-4"},
      {"Level ", INT_MAX, "2147483647"},
      {" Level", kNoInt, kNoString},
      {"Lowest", INT_MIN, "-2147483648"},
      {std::string("Paw\0print", 9), 8, "8"},
      {"Paw", kNoInt, kNoString},
      {"Level Number", 12, "12"},
      {"Empty", kNoInt, ""},
      {"Köpek 🐕", kNoInt, "Pötä 🐾 猫"},
      {"Long", kNoInt, long_text()},
      {"BuyItem_12", kNoInt, "bought"},
      {"Coins", 0, "0"},
      {"Missing", kNoInt, kNoString},
      {"", kNoInt, kNoString},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE("key \"" + reading.key + "\"");
    EXPECT_EQ(preferences.get_int(reading.key, kNoInt), reading.as_int);
    EXPECT_EQ(preferences.get_string(reading.key, kNoString), reading.as_string);
  }
  EXPECT_EQ(preferences.get_int("Missing"), 0);
  EXPECT_EQ(preferences.get_string("Missing"), "");
}

// The texts of the sample that are no whole number, each said once when read as one.
std::vector<std::string> unreadable_sample_keys(const std::vector<std::string>& log) {
  std::vector<std::string> keys;
  for (const std::string& line : log) {
    const auto end = line.find("\" in ");
    if (line.starts_with("Preference \"") &&
        line.ends_with(", which is not a whole number; left as "
                       "it is, and this session's changes to "
                       "it are kept in memory"))
      keys.push_back(line.substr(12, end - 12));
  }
  return keys;
}

TEST(PreferencesTest, KeepsValuesByExactKeyAndType) {
  DebugLog log;
  Preferences preferences(log);
  write_sample(preferences);
  expect_sample(preferences);
  EXPECT_THAT(unreadable_sample_keys(log.lines()),
              ElementsAre("Empty", "Köpek 🐕", "Long", "BuyItem_12"));
  EXPECT_THAT(log.lines(), SizeIs(4));
}

TEST_F(PreferencesFileTest, CreatesItsFoldersAndValuesSurviveReopening) {
  const fs::path nested = folder_ / "saves" / "cat" / "preferences.db";
  {
    Preferences preferences(nested, log_);
    write_sample(preferences);
  }
  Preferences reopened(nested, log_);
  expect_sample(reopened);
  EXPECT_THAT(unreadable_sample_keys(log_.lines()),
              ElementsAre("Empty", "Köpek 🐕", "Long", "BuyItem_12"));
  EXPECT_THAT(log_.lines(), SizeIs(4));
}

// A write that has returned is on disk, even if the game is killed the next instant.
TEST_F(PreferencesFileTest, WriteSurvivesTheProcessBeingKilled) {
  // The pipe tells the parent when the child's write has returned; killing it at a guessed moment
  // could come too early.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(pipe_ends[0]);
    DebugLog child_log;
    Preferences preferences(file(), child_log);
    preferences.set_int("Level Number", 12);
    const char written = 'w';
    if (write(pipe_ends[1], &written, 1) != 1) _exit(1);
    // Keeps the store open until the kill, so its destructor never runs and cannot do the saving.
    for (;;)
      pause();
  }
  // With the parent's copy of the writing end closed, the read below returns 0 if the child dies
  // early, instead of waiting forever.
  close(pipe_ends[1]);
  char written = 0;
  const ssize_t received = read(pipe_ends[0], &written, 1);
  // Killed and reaped before the assertions, which return from the test when they fail and would
  // leave the child behind.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipe_ends[0]);
  ASSERT_EQ(received, 1);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  Preferences after_crash(file(), log_);
  EXPECT_EQ(after_crash.get_int("Level Number"), 12);
  EXPECT_THAT(log_.lines(), IsEmpty());
}

constexpr int kTracks = 300;
std::string track_key(int track) {
  return "Track " + std::to_string(track);
}

// Big enough that its middle pages hold nothing but track records.
void save_many_tracks(const fs::path& file) {
  DebugLog quiet;
  Preferences preferences(file, quiet);
  for (int track = 0; track < kTracks; ++track) {
    // The records hold 300 x 1,000 = 300,000 bytes of text. Letters repeat after 26 tracks: 0 is
    // all 'a', 25 all 'z', 26 all 'a' again.
    preferences.set_string(track_key(track), std::string(1'000, 'a' + track % 26));
  }
}

void overwrite_middle_third(const fs::path& file) {
  std::string bytes = bytes_of(file);
  const std::size_t third = bytes.size() / 3;
  // Puts in as many bytes as it takes out, so the size stays the same and the header at the start
  // stays valid. In a file of 360,000 bytes, those from 120,000 up to 240,000 change.
  bytes.replace(third, third, random_bytes(third, 11));
  write_bytes(file, bytes);
}

// A commit by another copy of the game that leaves its journal unmerged, as a crash would. It
// rewrites the save's first page as every change does, with the identity that page holds. A
// store already open then drops the pages it had cached, so it meets any damage in the file.
void commit_from_outside(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
  EXPECT_EQ(sqlite3_step(read), SQLITE_ROW);
  const std::string same = "PRAGMA user_version = " + std::to_string(sqlite3_column_int(read, 0));
  sqlite3_finalize(read);
  EXPECT_EQ(sqlite3_exec(db, same.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

fs::path journal_of(fs::path file) {
  // += appends to the name itself, giving "preferences.db-wal"; /= would name a file inside a
  // folder.
  return file += "-wal";
}

// A way to leave a damaged file where the store expects its database.
struct BadFile {
  std::string name;
  // Only the beginning is compared, since what follows, such as a page number, depends on the
  // file's layout.
  std::string problem;  // how the log line's reason begins
  std::function<void(const fs::path&)> make;
};

class BadFileTest : public PreferencesFileTest, public ::testing::WithParamInterface<BadFile> {};

// Found twice, so the second aside has to find a name of its own.
TEST_P(BadFileTest, IsSetAsideWithItsBytesAndAFreshStoreTakesOver) {
  std::vector<std::string> originals;
  std::vector<std::string> original_journals;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // In round 2 this damages the fresh store that round 1 left at the same path.
    GetParam().make(file());
    // Both copies are taken before the store opens the file, as opening is what moves it away.
    originals.push_back(bytes_of(file()));
    original_journals.push_back(bytes_of(journal_of(file())));
    // Making the file may log nothing here, but the previous round did, and the checks below count
    // this round's line alone.
    log_.clear();

    PlayerNotices notices;
    Preferences preferences(file(), log_, &notices);
    preferences.set_int("Coins", round);
    EXPECT_EQ(preferences.get_int("Coins"), round);

    const std::vector<fs::path> aside = set_aside(file());
    ASSERT_THAT(aside, SizeIs(round));
    EXPECT_THAT(notices.all(),
                ElementsAre("Saved progress was damaged: " + quoted(file()) + " was moved to " +
                            quoted(aside.back()) + " and a fresh save was started."));
    ASSERT_THAT(aside, SizeIs(round));
    ASSERT_THAT(log_.lines(), SizeIs(1));
    const std::string& line = log_.lines()[0];
    EXPECT_THAT(line, StartsWith("Preferences file " + quoted(file()) +
                                 " is not a valid database (" + GetParam().problem));
    EXPECT_THAT(line,
                EndsWith("); moved it to " + quoted(aside.back()) + " and started a fresh one"));
    // SQLite's integrity check can report several lines; the reason has to be cut or joined to fit
    // one log line.
    EXPECT_THAT(line, Not(HasSubstr("\n")));
  }
  // Compared only after both rounds, which also shows that the second aside did not overwrite the
  // first.
  const std::vector<fs::path> aside = set_aside(file());
  ASSERT_THAT(aside, SizeIs(2));
  for (std::size_t i = 0; i < aside.size(); ++i) {
    // Compared inside EXPECT_TRUE, so that a failure does not print whole binary files.
    EXPECT_TRUE(bytes_of(aside[i]) == originals[i]);
    EXPECT_TRUE(bytes_of(journal_of(aside[i])) == original_journals[i]);
  }

  log_.clear();
  EXPECT_EQ(Preferences(file(), log_).get_int("Coins"), 2);
  EXPECT_THAT(log_.lines(), IsEmpty());
}

// The first problem includes the closing bracket and so is the whole reason; the other two stop
// before the page number. The last case adds a journal, which must move together with its
// database.
INSTANTIATE_TEST_SUITE_P(
    Preferences, BadFileTest,
    ::testing::Values(
        BadFile{"RandomBytes", "file is not a database)",
                [](const fs::path& file) { write_bytes(file, random_bytes(20'000, 7)); }},
        BadFile{"DatabaseWithGarbagePages", "integrity check failed: Page ",
                [](const fs::path& file) {
                  save_many_tracks(file);
                  overwrite_middle_third(file);
                }},
        BadFile{"DatabaseWithGarbagePagesAndUnmergedJournal", "integrity check failed: Page ",
                [](const fs::path& file) {
                  save_many_tracks(file);
                  overwrite_middle_third(file);
                  commit_from_outside(file);
                }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// Damage that appears mid-session is met by a read or a write; either way it goes aside, and
// the write that met it still lands in the fresh store.
TEST_F(PreferencesFileTest, DamageFoundWhilePlayingIsSetAsideToo) {
  struct Case {
    std::string name;
    std::function<void(Preferences&, const std::string& key)> touch;
    const char* expected_value;
  };
  const Case cases[] = {
      {"reading", [](Preferences& p, const std::string& key) { p.get_string(key); }, kNoString},
      {"writing", [](Preferences& p, const std::string& key) { p.set_string(key, "won"); }, "won"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder_ / c.name / "preferences.db";
    fs::create_directories(file.parent_path());
    save_many_tracks(file);
    log_.clear();
    // Opened while the file is still sound, so the check at opening finds nothing and the damage
    // made next is met only by a later call.
    Preferences preferences(file, log_);
    overwrite_middle_third(file);
    commit_from_outside(file);
    const std::string damaged = bytes_of(file);

    int track = 0;
    // Goes through the keys until one needs a damaged page, which shows as a log line. Because of
    // track++, the key that met the damage is track - 1 afterwards. If none did, the loop ends at
    // kTracks and the assertion on the log fails.
    while (track < kTracks && log_.lines().empty()) {
      c.touch(preferences, track_key(track++));
    }
    ASSERT_THAT(log_.lines(), SizeIs(1));
    const std::vector<fs::path> aside = set_aside(file);
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(log_.lines()[0], "Preferences file " + quoted(file) +
                                   " is not a valid database (database disk image is malformed); "
                                   "moved it to " +
                                   quoted(aside[0]) + " and started a fresh one");
    EXPECT_TRUE(bytes_of(aside[0]) == damaged);
    EXPECT_TRUE(fs::exists(journal_of(aside[0])));
    // The read finds its key gone from the fresh store and gets the fallback, while the write must
    // have been repeated there, giving "won".
    EXPECT_EQ(preferences.get_string(track_key(track - 1), kNoString), c.expected_value);

    preferences.set_int("Coins", 3);
    // A second store on the same file, with the first still open, shows that the fresh file is
    // really in use and not just memory.
    EXPECT_EQ(Preferences(file, log_).get_int("Coins"), 3);
    EXPECT_THAT(log_.lines(), SizeIs(1));
  }
}

// A game killed right after `key` = `value` was saved to `file`: the change is in its write-ahead
// log, not yet in the file.
void save_and_crash(const fs::path& file, const char* key, int value) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    DebugLog child_log;
    Preferences preferences(file, child_log);
    preferences.set_int(key, value);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_TRUE(fs::exists(journal_of(file)));
}

// A save as an earlier build, or another program, leaves it: the store's table, no mark of the
// game, and a change still in its write-ahead log.
void save_unmarked(const fs::path& file, const char* key, int value) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const std::string sql =
      "PRAGMA journal_mode = WAL; CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
      "value) WITHOUT ROWID; REPLACE INTO preferences VALUES ('" +
      std::string(key) + "', " + std::to_string(value) + ")";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(journal_of(file)));
}

// A write-ahead log beside a save is applied by SQLite whatever database wrote it, replacing the
// save's pages: one that is not the save's own is refused before SQLite sees it, and the save and
// the log keep their bytes. The save's own log, left by a crash, still counts.
TEST_F(PreferencesFileTest, WriteAheadLogOfAnotherDatabaseIsRefusedAndLeftUntouched) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make_log;  // writes a database whose log stays
  } foreign_logs[] = {
      {"another save", [](const fs::path& other) { save_and_crash(other, "Cash", 1); }},
      {"a save of an earlier build",
       [](const fs::path& other) { save_unmarked(other, "Cash", 2); }},
  };
  for (const auto& foreign_log : foreign_logs) {
    SCOPED_TRACE(foreign_log.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Preferences(file(), log_).set_int("Cash", 50'000);
    save_and_crash(file(), "Level", 4);  // the save's own log, which is applied
    EXPECT_EQ(Preferences(file(), log_).get_int("Level"), 4);
    const fs::path other = folder_ / "other.db";
    foreign_log.make_log(other);
    fs::copy_file(journal_of(other), journal_of(file()));
    const std::string save = bytes_of(file()), wal = bytes_of(journal_of(file()));
    log_.clear();
    PlayerNotices notices;
    {
      Preferences refused(file(), log_, &notices);
      EXPECT_EQ(refused.get_int("Cash"), 0);
      refused.set_int("Cash", 7);
    }
    const std::string problem = "was not opened: the write-ahead log " +
                                quoted(journal_of(file())) +
                                " beside it belongs to another database and would replace the "
                                "saved progress; both are left untouched";
    EXPECT_THAT(log_.lines(), ElementsAre("Preferences file " + quoted(file()) + " " + problem +
                                          "; keeping preferences in memory for this session"));
    EXPECT_THAT(notices.all(), ElementsAre(HasSubstr(problem)));
    EXPECT_TRUE(bytes_of(file()) == save);
    EXPECT_TRUE(bytes_of(journal_of(file())) == wal);

    fs::remove(journal_of(file()));
    Preferences without_the_log(file(), log_);
    EXPECT_EQ(without_the_log.get_int("Cash"), 50'000);
    EXPECT_EQ(without_the_log.get_int("Level"), 4);
  }
}

// Saves of earlier builds carry no mark: their log is read as theirs, once, and they are marked.
TEST_F(PreferencesFileTest, SaveOfAnEarlierBuildIsReadWithItsLogAndThenGuarded) {
  save_unmarked(file(), "Cash", 1234);
  EXPECT_EQ(Preferences(file(), log_).get_int("Cash"), 1234);
  EXPECT_THAT(log_.lines(), IsEmpty());

  save_unmarked(folder_ / "other.db", "Cash", 1);
  fs::copy_file(journal_of(folder_ / "other.db"), journal_of(file()));
  EXPECT_EQ(Preferences(file(), log_).get_int("Cash"), 0);
  EXPECT_THAT(log_.lines(), ElementsAre(HasSubstr("belongs to another database")));
}

// A log SQLite would take nothing from, torn or of the wrong page size, does no harm.
TEST_F(PreferencesFileTest, LogThatHoldsNoChangeIsNoThreat) {
  Preferences(file(), log_).set_int("Cash", 321);
  write_bytes(journal_of(file()), random_bytes(5000, 3));
  EXPECT_EQ(Preferences(file(), log_).get_int("Cash"), 321);
  EXPECT_THAT(log_.lines(), IsEmpty());
}

// Something other than this store's database stands in the way of the file.
struct Unopenable {
  std::string name;
  std::string relative_path;  // from the test's folder, or absolute
  // May contain "{folder}", which the test replaces with its own folder.
  std::string problem;
  // The defaults here and below let a case give just its first three values.
  Preferences::Folder folder = Preferences::Folder::kCreate;
  std::function<void(const fs::path&)> make = {};
};

// Another program's database at `file`, made with `sql`.
std::function<void(const fs::path&)> foreign(std::string sql) {
  // The SQL is captured by value, because the parameter is gone by the time the test calls the
  // function.
  return [sql](const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
}

class UnopenableTest : public PreferencesFileTest,
                       public ::testing::WithParamInterface<Unopenable> {};

TEST_P(UnopenableTest, GameRunsOnFromMemoryAndThePlayerIsTold) {
  // Both obstacles are made for each case, including those that do not use them, so that the
  // checks at the end can always look at them.
  fs::create_directories(folder_ / "folder.db");
  write_bytes(folder_ / "plain-file", "cat");
  // Joining with an absolute path drops the left side, so "/dev/null" stays "/dev/null".
  const fs::path path = folder_ / GetParam().relative_path;
  // Calling an empty std::function throws, and cases without a maker leave it empty.
  if (GetParam().make) GetParam().make(path);
  // Stays empty for a folder, a device or a missing file, and the comparison at the end is then
  // skipped.
  const std::string before = fs::is_regular_file(path) ? bytes_of(path) : "";
  std::string problem = GetParam().problem;
  // The cases are built before any test has a folder, so its path can only be filled in here. The
  // 8 is the length of "{folder}".
  if (const auto at = problem.find("{folder}"); at != std::string::npos) {
    problem.replace(at, 8, folder_.string());
  }
  PlayerNotices notices;

  {
    // The store is closed before the checks, so they also cover anything that closing might log or
    // write.
    Preferences preferences(path, log_, &notices, GetParam().folder);
    preferences.set_string("Name", "Whiskers");
    EXPECT_EQ(preferences.get_string("Name"), "Whiskers");
  }

  EXPECT_THAT(log_.lines(), ElementsAre("Preferences file " + quoted(path) + " " + problem +
                                        "; keeping preferences in memory for this session"));
  EXPECT_THAT(notices.all(),
              ElementsAre("Progress is not being saved: preferences file " + quoted(path) + " " +
                          problem + ". This session plays from memory."));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder.db"));
  EXPECT_EQ(bytes_of(folder_ / "plain-file"), "cat");
  if (!before.empty()) {
    EXPECT_TRUE(bytes_of(path) == before);
  }
  // SQLite's side files. Even a brief look into a foreign database must leave none of them beside
  // it.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    EXPECT_FALSE(fs::exists(path.string() + suffix)) << suffix;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, UnopenableTest,
    ::testing::Values(
        Unopenable{"FolderInTheWay", "folder.db", "could not be opened (it is a folder)"},
        Unopenable{"ParentIsAPlainFile", "plain-file/preferences.db",
                   "could not be opened (cannot create its folder: Not a directory)"},
        Unopenable{"Device", "/dev/null", "could not be opened (it is not a regular file)"},
        Unopenable{"NamedFileInAMissingFolder", "nowhere/preferences.db",
                   "could not be opened (its folder \"{folder}/nowhere\" does not exist)",
                   Preferences::Folder::kMustExist},
        Unopenable{"ForeignDatabaseWithAnotherTable", "scores.db",
                   "is another program's database (it holds table \"scores\" and 1 more), "
                   "left untouched",
                   Preferences::Folder::kCreate,
                   foreign("CREATE TABLE scores (who TEXT, points INT);"
                           "CREATE INDEX by_points ON scores (points)")},
        Unopenable{"ForeignDatabaseWithOtherColumns", "other.db",
                   "is another program's database (its \"preferences\" table is not the one "
                   "the game makes), left untouched",
                   Preferences::Folder::kCreate,
                   foreign("CREATE TABLE preferences (name TEXT, colour TEXT);"
                           "INSERT INTO preferences VALUES ('Tom', 'grey')")},
        // The same columns without the key that keeps each preference once.
        Unopenable{"ForeignTableWithoutItsPrimaryKey", "nokey.db",
                   "is another program's database (its \"preferences\" table is not the one "
                   "the game makes), left untouched",
                   Preferences::Folder::kCreate,
                   foreign("CREATE TABLE preferences (key TEXT, value);"
                           "INSERT INTO preferences VALUES ('Cash', 5), ('Cash', 7)")}),
    [](const ::testing::TestParamInfo<Unopenable>& info) { return info.param.name; });

// A save edited by hand or by another program may hold any SQLite type under a key.
struct ForeignValue {
  std::string label;
  std::string sql_value;      // as an SQL literal
  std::optional<int> as_int;  // none: read as the default and told
};

TEST_F(PreferencesFileTest, ValuesOfAnotherTypeReadOnlyWhenExactAndAreOtherwiseLeftAlone) {
  const ForeignValue values[] = {
      {"text of a number", "'50000'", 50000},
      {"negative text", "'-3'", -3},
      {"real that is whole", "50000.0", 50000},
      {"text with a zero in front", "'050000'", std::nullopt},
      {"text with a blank", "' 5'", std::nullopt},
      {"plain text", "'lots'", std::nullopt},
      {"real with a fraction", "2.5", std::nullopt},
      {"blob", "x'01020304'", std::nullopt},
      {"null", "NULL", std::nullopt},
      {"beyond 32 bits", "4294967296", std::nullopt},
      {"real beyond 32 bits", "1e10", std::nullopt},
  };
  for (const ForeignValue& v : values) {
    SCOPED_TRACE(v.label);
    fs::remove(file());
    { Preferences(file(), log_).set_int("Level", 1); }
    foreign("INSERT INTO preferences VALUES ('Cash', " + v.sql_value + ")")(file());
    const auto stored_cash = [&] {
      sqlite3* db = nullptr;
      sqlite3_open(file().c_str(), &db);
      sqlite3_stmt* query = nullptr;
      sqlite3_prepare_v2(db, "SELECT quote(value) FROM preferences WHERE key = 'Cash'", -1, &query,
                         nullptr);
      std::string text = sqlite3_step(query) == SQLITE_ROW
                             ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0))
                             : "(none)";
      sqlite3_finalize(query);
      sqlite3_close(db);
      return text;
    };
    const std::string before = stored_cash();
    log_.clear();
    PlayerNotices notices;
    {
      Preferences preferences(file(), log_, &notices);
      EXPECT_EQ(preferences.get_int("Cash", -1), v.as_int.value_or(-1));
      preferences.add_int("Cash", 700);
      EXPECT_EQ(preferences.get_int("Cash", -1), v.as_int.value_or(0) + 700);
    }
    if (v.as_int) {
      EXPECT_THAT(notices.all(), IsEmpty());
      EXPECT_EQ(Preferences(file(), log_).get_int("Cash"), *v.as_int + 700);
      continue;
    }
    EXPECT_EQ(stored_cash(), before);
    ASSERT_THAT(notices.all(), SizeIs(1));
    EXPECT_THAT(
        notices.all()[0],
        StartsWith("Saved progress \"Cash\" could not be read: " + quoted(file()) + " holds "));
    EXPECT_THAT(notices.all()[0], EndsWith(" there, not a whole number. It is left as it is; "
                                           "this session's changes to it will not be saved."));
  }
}

// The kernel refuses to grow any file, as a full disk would; unlike chmod, this binds root too.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit none = saved_;
    // Only the soft limit drops to 0. The hard limit stays, so a process without privileges can
    // raise the soft one again. It binds the whole process, including test output sent to a file,
    // so keep the object's life short.
    none.rlim_cur = 0;
    // A write over the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets
    // the write fail with an error the store can handle, so this comes before the limit is set.
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FileSizeLimit() {
    // Undone in reverse, so the signal is still ignored for as long as the limit holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

TEST_F(PreferencesFileTest, FailedWriteIsLoggedAndTheGameGoesOn) {
  PlayerNotices notices;
  Preferences preferences(file(), log_, &notices);
  // Saved before the limit applies, so the file exists with a good value and only later writes
  // fail.
  preferences.set_int("Coins", 5);
  {
    FileSizeLimit full_disk;
    preferences.set_int("Coins", 6);
    // Fails as well but adds no line or notice: the checks below expect one of each, both for the
    // first failure.
    preferences.set_int("Level", 2);
  }
  EXPECT_THAT(log_.lines(), ElementsAre("Could not save preference \"Coins\" to " + quoted(file()) +
                                        " (disk I/O error)"));
  EXPECT_THAT(notices.all(), ElementsAre("Progress could not be saved to " + quoted(file()) +
                                         " (disk I/O error); the game keeps it and tries again."));
  EXPECT_EQ(preferences.get_int("Coins"), 6);

  // The disk accepts writes again, so this one also carries along "Level", which the reopened
  // store must find.
  preferences.set_int("Coins", 7);
  Preferences reopened(file(), log_);
  EXPECT_EQ(reopened.get_int("Coins"), 7);
  EXPECT_EQ(reopened.get_int("Level"), 2);
  // The later success is not logged, and neither is the reopening.
  EXPECT_THAT(log_.lines(), SizeIs(1));
}

// A write the disk refused goes to the file with the next write of any key, or at closing.
TEST_F(PreferencesFileTest, FailedWriteIsSavedLaterAndNotLost) {
  struct Case {
    std::string name;
    std::function<void(Preferences&)> after_the_disk_frees;
  };
  // The second case does nothing on purpose: the store's destructor, at the end of the block
  // below, has to do the saving.
  const Case cases[] = {
      {"next write", [](Preferences& p) { p.set_string("Race Mode", "QuickRace"); }},
      {"closing", [](Preferences&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder_ / (c.name + ".db");
    {
      Preferences preferences(file, log_);
      preferences.set_int("Coins", 5);
      {
        // The limit ends with this inner block, before the store closes, so the value 6 is still
        // waiting when the disk is free.
        FileSizeLimit full_disk;
        preferences.set_int("Coins", 6);
      }
      c.after_the_disk_frees(preferences);
    }
    EXPECT_EQ(Preferences(file, log_).get_int("Coins"), 6);
  }
}

TEST_F(PreferencesFileTest, WriteStillFailingAtClosingIsReported) {
  PlayerNotices notices;
  {
    // Locals are destroyed in reverse order, so declaring this first keeps the limit in force
    // while the store closes. It stays empty until "Coins" has been saved as 5.
    std::optional<FileSizeLimit> full_disk;  // made after the store, gone after it
    Preferences preferences(file(), log_, &notices);
    preferences.set_int("Coins", 5);
    full_disk.emplace();
    preferences.set_int("Coins", 6);
    // The second refused write gets no log line of its own, but is counted and named in the one
    // written at closing.
    preferences.set_string("EquipedItem", "Husky");
  }
  EXPECT_THAT(
      log_.lines(),
      ElementsAre("Could not save preference \"Coins\" to " + quoted(file()) + " (disk I/O error)",
                  "Could not save 2 preferences to " + quoted(file()) +
                      " before closing (disk I/O error): \"Coins\", \"EquipedItem\""));
  // Only the last notice is compared, since the first failure has already given one.
  EXPECT_THAT(notices.all().back(), "Progress lost: 2 changes could not be saved to " +
                                        quoted(file()) + " (disk I/O error).");
  // The last value that reached the file; the lost 6 never did.
  EXPECT_EQ(Preferences(file(), log_).get_int("Coins"), 5);
}

// Two copies of the game on one fresh file, as a second window or a balance run beside the
// game: four processes, started together, each writing its own thousand keys. In memory's
// file system where there is one, as the locks are the test and not the disk.
TEST_F(PreferencesFileTest, ConcurrentWritersLoseNothing) {
  const fs::path memory = "/dev/shm";
  const fs::path folder = fs::is_directory(memory) ? memory / folder_.filename() : folder_;
  fs::create_directories(folder);
  const fs::path file = folder / "preferences.db";
  constexpr int kWriters = 4;
  constexpr int kWrites = 1000;
  int start[2];
  // Used as a starting gate: nothing is ever written to it, and its closing lets the writers go.
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The child inherits the writing end too. While any copy is open the read below cannot see
      // the end of the pipe, so keeping this one would block the child forever.
      close(start[1]);
      char go = 0;
      if (read(start[0], &go, 1) != 0) _exit(3);  // the parent closes its end: all start at once
      DebugLog child_log;
      PlayerNotices child_notices;
      {
        // The block closes the store before the log is examined, so trouble at closing counts too.
        Preferences preferences(file, child_log, &child_notices);
        for (int n = 0; n < kWrites; ++n)
          preferences.set_int("Writer " + std::to_string(writer) + " key " + std::to_string(n), n);
      }
      // A failed expectation in a child would not reach the parent's results, so lines go to
      // stderr and the outcome into the exit code.
      for (const std::string& line : child_log.lines())
        std::fprintf(stderr, "writer %d: %s\n", writer, line.c_str());
      _exit(child_log.lines().empty() && child_notices.all().empty() ? 0 : 1);
    }
    writers.push_back(child);
  }
  close(start[0]);
  // Closes the last writing end once all writers are forked; each waiting read then returns 0.
  close(start[1]);
  for (pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << writer;
  }
  Preferences after(file, log_);
  // Counted, so that a failure gives one number instead of up to 4,000 messages.
  int lost = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int n = 0; n < kWrites; ++n) {
      const std::string key = "Writer " + std::to_string(writer) + " key " + std::to_string(n);
      // The values run from 0 to 999, so the fallback -1 cannot pass for a stored one.
      if (after.get_int(key, -1) != n) ++lost;
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_THAT(log_.lines(), IsEmpty());
  // TearDown removes only folder_, and this folder may be the one in shared memory.
  fs::remove_all(folder);
}

// chmod binds every player but root, so this runs only for developers who are not root.
TEST_F(PreferencesFileTest, ReadOnlyFileIsLeftUntouchedAndTheGameGoesOn) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through read-only permissions";
  struct Case {
    std::string name;
    fs::perms folder_permissions;
    // Their number is also the number of lines expected. Each begins with the quotation mark that
    // closes the file's path.
    std::vector<std::string> expected_endings;  // of the log's lines, with the file before each
  };
  const std::string readonly = "attempt to write a readonly database";
  const Case cases[] = {
      // The refused write is kept, tried again at closing and reported once more there.
      {"ReadOnlyFile",
       fs::perms::owner_all,
       {"\" (" + readonly + ")", "\" before closing (" + readonly + "): \"Coins\""}},
      // SQLite cannot read a WAL database without writing beside it, so memory takes over.
      {"ReadOnlyFileAndFolder",
       fs::perms::owner_read | fs::perms::owner_exec,
       {"\" could not be opened (" + readonly +
        "); keeping preferences in memory for this session"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    const fs::path file = folder / "preferences.db";
    // The temporary store closes at once, leaving a complete file before permissions are taken
    // away.
    Preferences(file, log_).set_int("Coins", 5);
    log_.clear();
    fs::permissions(file, fs::perms::owner_read);
    fs::permissions(folder, c.folder_permissions);
    {
      Preferences preferences(file, log_);
      preferences.set_int("Coins", 6);
      EXPECT_EQ(preferences.get_int("Coins"), 6);
    }
    // Given back before the assertions, so that the folder can be removed even if one of them
    // fails. The file itself stays read-only.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_THAT(log_.lines(), SizeIs(c.expected_endings.size()));
    for (std::size_t i = 0; i < c.expected_endings.size(); ++i) {
      EXPECT_THAT(log_.lines()[i], EndsWith(file.string() + c.expected_endings[i]));
    }
    // The refused 6 was served to the running game, but the file still holds 5.
    EXPECT_EQ(Preferences(file, log_).get_int("Coins"), 5);
  }
}

// Sets or clears one environment variable for a test, then puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // variable changes.
    if (const char* old = std::getenv(name)) saved_ = old;
    // Null removes the variable, while "" sets it to an empty value; the test below needs both.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(PreferencesTest, DefaultPathFollowsTheEnvironment) {
  struct Case {
    const char* preferences;
    const char* data_home;
    const char* home;
    std::optional<fs::path> user_home;  // as the password database has it
    std::optional<fs::path> expected;
  };
  const std::optional<fs::path> none;
  const fs::path in_pw_home = "/home/pw/.local/share/trackpaws/preferences.db";
  const Case cases[] = {
      {"/games/prefs.db", "/xdg", "/home/cat", "/home/pw", "/games/prefs.db"},
      {"", "/xdg", "/home/cat", "/home/pw", "/xdg/trackpaws/preferences.db"},
      {nullptr, "/xdg", "/home/cat", "/home/pw", "/xdg/trackpaws/preferences.db"},
      {nullptr, "", "/home/cat", "/home/pw", "/home/cat/.local/share/trackpaws/preferences.db"},
      {nullptr, nullptr, "/home/cat", none, "/home/cat/.local/share/trackpaws/preferences.db"},
      // Without a home in the environment, the one the password database holds.
      {nullptr, "", "", "/home/pw", in_pw_home},
      {nullptr, nullptr, nullptr, "/home/pw", in_pw_home},
      // A relative folder would put the save wherever the game starts: passed over.
      {nullptr, "data", "cat", "/home/pw", in_pw_home},
      {nullptr, nullptr, nullptr, "relative", none},
      {nullptr, "", "", none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.value_or("(none)").string());
    ScopedVariable preferences("TRACKPAWS_PREFERENCES", c.preferences);
    ScopedVariable data_home("XDG_DATA_HOME", c.data_home);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(Preferences::default_path(c.user_home), c.expected);
  }
  // This machine's user has a home there, so an empty environment never saves in "./".
  ScopedVariable preferences("TRACKPAWS_PREFERENCES", nullptr);
  ScopedVariable data_home("XDG_DATA_HOME", nullptr);
  ScopedVariable home("HOME", nullptr);
  ASSERT_TRUE(Preferences::password_home().has_value());
  EXPECT_EQ(Preferences::default_path(),
            *Preferences::password_home() / ".local/share/trackpaws/preferences.db");
}

}  // namespace
}  // namespace trackpaws
