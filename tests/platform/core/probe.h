#pragma once

// A component that writes every hook it receives into its runtime's journal, so a test can lay
// the order of events side by side with a table of what it expects.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/runtime.h"

namespace trackpaws::core_test {

struct Journal {
  std::vector<std::string> entries;

  // The entries since the last take.
  std::vector<std::string> take() { return std::exchange(entries, {}); }
};

inline void note(Runtime& rt, std::string entry) {
  rt.state<Journal>().entries.push_back(std::move(entry));
}

// One frame of a 60 Hz game, marked in the journal so tables read frame by frame.
inline void play_frame(Runtime& rt) {
  note(rt, "frame");
  rt.frame(1.0 / 60);
}

inline void play_frames(Runtime& rt, int count) {
  for (int i = 0; i < count; ++i)
    rt.frame(1.0 / 60);
}

// Entries read "<object>.<label> <hook>", e.g. "Gate.lock start".
class Probe : public Component {
 public:
  explicit Probe(std::string label) : label_(std::move(label)) {}
  ~Probe() override { note("destroyed"); }

  // Runs once, in the next tick, after the tick is noted.
  std::function<void()> on_next_tick;
  int ticks = 0;

 protected:
  void on_created() override { note("created"); }
  void on_activated() override { note("activated"); }
  void on_start() override { note("start"); }
  void on_tick() override {
    ++ticks;
    note("tick");
    if (auto action = std::exchange(on_next_tick, nullptr)) action();
  }
  void on_deactivated() override { note("deactivated"); }

 private:
  void note(const std::string& hook) {
    core_test::note(runtime(), object().name() + "." + label_ + " " + hook);
  }

  std::string label_;
};

}  // namespace trackpaws::core_test
