// Tests of the runtime: module state, the store's first words, runtimes on two threads.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

using ::testing::ElementsAre;

using Ledger = std::vector<std::string>;

// Module state that keeps a ledger the test can read after the runtime is gone.
struct Registrar {
  // The ledger is a member with its own initializer, so it exists before this body writes to it.
  explicit Registrar(Runtime& rt) : runtime(&rt) { ledger->push_back("registrar made"); }
  ~Registrar() { ledger->push_back("registrar gone"); }
  Runtime* runtime;
  std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>();
};

// Made on top of the registrar, so it must go first.
struct Bookmaker {
  // Asking for the registrar here makes sure that it exists first. The destructor writes through
  // the same reference, so the registrar must outlive this object.
  explicit Bookmaker(Runtime& rt) : registrar(rt.state<Registrar>()) {
    registrar.ledger->push_back("bookmaker made");
  }
  ~Bookmaker() { registrar.ledger->push_back("bookmaker gone"); }
  Registrar& registrar;
};

// Has no constructor that takes a Runtime, unlike the two above, so state<T>() has to make this
// kind as well.
struct Tally {
  int value = 0;
};

class Clerk : public Component {
 protected:
  // Reaches for module state while the runtime is being torn down, so the scene's components have
  // to go before that state does.
  void on_deactivated() override {
    runtime().state<Registrar>().ledger->push_back("clerk deactivated");
  }
};

TEST(CoreRuntime, ModuleStateIsOnePerRuntimeMadeOnFirstUseAndDestroyedWithIt) {
  auto rt = std::make_unique<Runtime>();
  Runtime other;
  rt->scenes().register_scene(
      "Office", [](Scene& scene) { scene.create_object("Clerk").add_component<Clerk>(); });
  rt->scenes().load("Office");
  rt->frame(1.0 / 60);

  Registrar& registrar = rt->state<Registrar>();
  // A second owner of the ledger, which keeps it readable after the runtime and its registrar are
  // gone.
  const std::shared_ptr<Ledger> ledger = registrar.ledger;
  EXPECT_EQ(registrar.runtime, rt.get());
  EXPECT_EQ(&rt->state<Registrar>(), &registrar);
  EXPECT_NE(&other.state<Registrar>(), &registrar);
  EXPECT_EQ(other.state<Registrar>().runtime, &other);
  rt->state<Tally>().value = 5;
  rt->frame(1.0 / 60);
  EXPECT_EQ(rt->state<Tally>().value, 5);
  EXPECT_EQ(other.state<Tally>().value, 0);
  // Still one entry after several state<Registrar>() calls, so later calls return the first
  // object. The other runtime's registrar writes to a ledger of its own.
  EXPECT_THAT(*ledger, ElementsAre("registrar made"));
  EXPECT_EQ(&rt->state<Bookmaker>().registrar, &registrar);

  // From here the registrar reference dangles; only the ledger may be used.
  rt.reset();
  // Teardown runs the components first and then the module state in reverse order of making.
  EXPECT_THAT(*ledger, ElementsAre("registrar made", "bookmaker made", "clerk deactivated",
                                   "bookmaker gone", "registrar gone"));
}

// 20 jockeys: each tick moves by a random stride, a routine reports at random waits into the log
// and the preferences, a repeating call whips them on; a steward changes the time scale and
// takes jockeys off and back on the track.
class Jockey : public Component {
 public:
  // Set by the scene builder after the component is added, in time for on_start, which reads it to
  // spread the first whips: lane 0 at 0 s, lane 19 at 0.95 s.
  int lane = 0;
  float distance = 0.0f;
  int whips = 0, reports = 0;
  void whip() {
    ++whips;
    distance += runtime().random().range(0.0f, 2.0f);
  }

 protected:
  void on_start() override { invoke_repeating("Whip", 0.05 * lane, 0.7); }
  // Started here and not in on_start, because a deactivated object loses its routines and on_start
  // does not run a second time. Each return to the track begins a new report loop.
  void on_activated() override { start_routine(report()); }
  void on_tick() override {
    distance += runtime().random().value() * static_cast<float>(runtime().delta_time());
  }

 private:
  Routine report() {
    Runtime& rt = runtime();
    while (true) {
      // The draws come from the runtime's own generator, shared with ticks, whips and the steward,
      // so a change in the order in which they run changes all later numbers.
      co_await wait_seconds(rt.random().range(0.2f, 1.5f));
      ++reports;
      const int metres = static_cast<int>(distance * 1000.0f);
      rt.log().write(object().name() + " at " + std::to_string(metres) + " on frame " +
                     std::to_string(rt.frame_count()));
      rt.preferences().set_int("Best_" + object().name(), metres);
      // Now and then adds a wait of the other kind, so both sorts are mixed in one run.
      if (rt.random().range(0, 10) == 0) co_await next_frame();
    }
  }
};

class Steward : public Component {
 protected:
  void on_tick() override {
    Runtime& rt = runtime();
    // A new scale every 600 frames stretches or shortens the waits in progress.
    if (rt.frame_count() % 600 == 0) rt.set_time_scale(rt.random().range(0.5f, 1.5f));
    if (rt.frame_count() % 97 == 0) {
      // The bound 20 must match the number of jockeys that play_race puts under Field. The steward
      // sits on Field itself, so it never switches itself off.
      SceneObject& pick = *jockeys()[static_cast<std::size_t>(rt.random().range(0, 20))];
      pick.set_active(!pick.active_self());
      rt.preferences().set_string("LastPick", pick.name());
    }
  }

 private:
  const std::vector<SceneObject*>& jockeys() const { return object().children(); }
};

// Takes the hash so far, so that many lines can be chained into one value. The bytes are read as
// unsigned, or those above 127 would be widened with their sign and change the result.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& text) {
  for (unsigned char c : text)
    hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Gives the exact bits of the float, since std::to_string would round to six decimals and hide a
// small drift between runs.
std::string bits(float value) {
  std::uint32_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  return std::to_string(raw);
}

// Everything a run leaves behind: log lines, stored values, counters and the clock.
std::string play_race(std::uint64_t seed) {
  // The seed is the only thing that differs between two runs, so equal seeds must give equal
  // digests.
  Runtime rt(RuntimeOptions{std::nullopt, seed});
  // invoke_repeating finds Whip by name, so the handler is registered before the scene starts.
  rt.registry().add<Jockey>("Jockey").handler("Whip", &Jockey::whip);
  rt.scenes().register_scene("Race", [](Scene& scene) {
    SceneObject& field = scene.create_object("Field");
    field.add_component<Steward>();
    for (int i = 0; i < 20; ++i)
      scene.create_object("Jockey" + std::to_string(i), &field).add_component<Jockey>().lane = i;
  });
  rt.scenes().load("Race");
  for (int i = 0; i < 10'000; ++i)
    rt.frame(1.0 / 60);

  std::uint64_t hash = 14695981039346656037ull;
  // The line end keeps the borders between lines in the hash: "ab", "c" and "a", "bc" would
  // otherwise give the same value.
  for (const std::string& line : rt.log().lines())
    hash = fnv1a(hash, line + "\n");
  std::string digest = std::to_string(rt.log().lines().size()) + " lines, hash " +
                       std::to_string(hash) + ", last pick " +
                       rt.preferences().get_string("LastPick") + ", time " +
                       std::to_string(rt.time()) + "\n";
  for (const SceneObject* o : rt.scenes().find("Field")->children()) {
    const Jockey& j = *o->get_component<Jockey>();
    digest += o->name() + ": best " +
              std::to_string(rt.preferences().get_int("Best_" + o->name())) + ", distance " +
              bits(j.distance) + ", whips " + std::to_string(j.whips) + ", reports " +
              std::to_string(j.reports) + "\n";
  }
  return digest;
}

// The host's sinks hear the store from its first word: they are on before it opens, and the
// player's notice is kept for whoever attaches later.
TEST(CoreRuntime, TheStoresFirstWordsReachTheHostsSinks) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("trackpaws-runtime-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  Ledger heard, told;
  RuntimeOptions options;
  // A folder is given where a file is expected, so opening it fails and the store has something to
  // say.
  options.preferences_file = folder;
  options.log_sinks.push_back([&heard](std::string_view line) { heard.emplace_back(line); });
  {
    // The log sink goes in with the options because the store speaks during construction. The
    // notice sink is added afterwards and must still receive the notice. The block ends the
    // runtime before the folder is removed.
    Runtime rt(std::move(options));
    rt.notices().add_sink([&told](std::string_view notice) { told.emplace_back(notice); });
  }
  std::filesystem::remove_all(folder);
  const std::string file = "\"" + folder.string() + "\"";
  EXPECT_THAT(heard, ElementsAre("Preferences file " + file +
                                 " could not be opened (it is a folder); keeping preferences in "
                                 "memory for this session"));
  EXPECT_THAT(told, ElementsAre("Progress is not being saved: preferences file " + file +
                                " could not be opened (it is a folder). This session plays from "
                                "memory."));
}

TEST(CoreRuntime, TwoRuntimesOnTwoThreadsEndExactlyAsTheSameRunsOneAfterTheOther) {
  // The runs one after the other come first and serve as the reference for the threaded ones.
  const std::string first = play_race(7);
  const std::string second = play_race(8);
  ASSERT_NE(first, second);  // the digest tells seeds apart

  // Each thread writes only its own string, and both are joined before either is read.
  std::string first_threaded, second_threaded;
  std::thread a([&] { first_threaded = play_race(7); });
  std::thread b([&] { second_threaded = play_race(8); });
  a.join();
  b.join();

  // Compared in full, so state shared between the runtimes that changed a log line, a counter or
  // one bit of a distance would show here.
  EXPECT_EQ(first_threaded, first);
  EXPECT_EQ(second_threaded, second);
}

}  // namespace
}  // namespace trackpaws
