// Several copies of the game on one save: prizes added at once, and damaged files recovered at
// once, keep every prize. Each copy is a process of its own, as two windows or a balance run
// beside the game are.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, in memory's file system where there is one: the locks
// are the test, not the disk.
class SharedSaveTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
      if (c == '/') c = '-';
    const fs::path memory = "/dev/shm";
    folder_ = (fs::is_directory(memory) ? memory : fs::temp_directory_path()) /
              ("trackpaws-shared-" + std::to_string(getpid()) + "-" + test);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "preferences.db"; }

  // Runs `play` in `copies` processes started together; true when each exits 0.
  static bool together(int copies, const std::function<bool(int copy)>& play) {
    int start[2];
    if (pipe(start) != 0) return false;
    std::vector<pid_t> children;
    for (int copy = 0; copy < copies; ++copy) {
      const pid_t child = fork();
      if (child == -1) return false;
      if (child == 0) {
        close(start[1]);
        char go = 0;
        if (read(start[0], &go, 1) != 0) _exit(3);  // the parent closes its end: all start
        _exit(play(copy) ? 0 : 1);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    bool all_well = true;
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      all_well = all_well && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all_well;
  }

  // A copy of the game winning `prizes` races, each paying its number of the copy plus one.
  bool win_prizes(int copy, int prizes) const {
    DebugLog log;
    PlayerNotices notices;
    {
      Preferences preferences(file(), log, &notices);
      for (int prize = 0; prize < prizes; ++prize)
        preferences.add_int("Cash", copy + 1);
    }
    for (const std::string& line : log.lines())
      std::fprintf(stderr, "copy %d: %s\n", copy, line.c_str());
    return notices.all().empty() || recovering_;
  }

  static int paid(int copies, int prizes) { return prizes * copies * (copies + 1) / 2; }

  fs::path folder_;
  bool recovering_ = false;  // a copy that recovered the damaged file has told its player
};

TEST_P(SharedSaveTest, PrizesWonAtOnceAreAllKept) {
  const int copies = GetParam();
  constexpr int kPrizes = 20;
  DebugLog log;
  Preferences(file(), log).set_int("Cash", 1000);
  EXPECT_TRUE(together(copies, [&](int copy) { return win_prizes(copy, kPrizes); }));
  EXPECT_EQ(Preferences(file(), log).get_int("Cash"), 1000 + paid(copies, kPrizes));
  EXPECT_THAT(log.lines(), ::testing::IsEmpty());
}

// Every copy finds the save damaged as it opens it: one sets that file aside, and the fresh
// save the others find is kept with their prizes.
TEST_P(SharedSaveTest, CopiesRecoveringOneDamagedSaveKeepEveryPrize) {
  const int copies = GetParam();
  constexpr int kPrizes = 5;
  {
    std::FILE* damaged = std::fopen(file().c_str(), "wb");
    ASSERT_NE(damaged, nullptr);
    std::fputs("SQLite format 3 but not really a database at all", damaged);
    std::fclose(damaged);
  }
  recovering_ = true;
  EXPECT_TRUE(together(copies, [&](int copy) { return win_prizes(copy, kPrizes); }));
  DebugLog log;
  EXPECT_EQ(Preferences(file(), log).get_int("Cash"), paid(copies, kPrizes));
  EXPECT_THAT(log.lines(), ::testing::IsEmpty());
  int aside = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    aside += name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
             !name.ends_with("-shm");
  }
  EXPECT_EQ(aside, 1);
}

INSTANTIATE_TEST_SUITE_P(Copies, SharedSaveTest, ::testing::Values(2, 8, 48));

}  // namespace
}  // namespace trackpaws
