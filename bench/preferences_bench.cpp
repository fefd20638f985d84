// Benchmarks of the preferences store: reads and durable writes.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

// A folder of its own, removed once the store in it has closed.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("trackpaws-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::create_directories(path_);
  }
  ~BenchFolder() { fs::remove_all(path_); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  fs::path file() const { return path_ / "preferences.db"; }

 private:
  fs::path path_;
};

// The store a game would have: on disk, with a few keys already saved.
struct BenchStore {
  explicit BenchStore(const std::string& name) : folder(name), preferences(folder.file(), log) {
    for (int i = 0; i < 100; ++i)
      preferences.set_int("BuyItem_" + std::to_string(i), i);
  }

  BenchFolder folder;
  DebugLog log;
  Preferences preferences;
};

void BM_PreferenceRead(benchmark::State& state) {
  BenchStore store("read");
  store.preferences.set_int("Level Number", 12);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.preferences.get_int("Level Number"));
}
BENCHMARK(BM_PreferenceRead);

void BM_PreferenceReadString(benchmark::State& state) {
  BenchStore store("read-string");
  store.preferences.set_string("Player Name", "Whiskers the Swift");
  for (auto _ : state)
    benchmark::DoNotOptimize(store.preferences.get_string("Player Name"));
}
BENCHMARK(BM_PreferenceReadString);

// Bounded by the disk's sync, so the wall clock is what counts.
void BM_PreferenceDurableWrite(benchmark::State& state) {
  BenchStore store("durable-write");
  int coins = 0;
  for (auto _ : state)
    store.preferences.set_int("Coins", ++coins);
}
BENCHMARK(BM_PreferenceDurableWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trackpaws
