// Waits on durations the scenes write as floats: k frames' worth waits k frames, however the float
// rounds the duration.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAre;

class Holder : public Component {};

template <class Seconds>
Routine count_frames_of(Runtime& rt, Seconds seconds) {
  const auto began = rt.frame_count();
  co_await wait_seconds(seconds);
  note(rt, std::to_string(rt.frame_count() - began));
}

// The frames a wait of `seconds` lasts at frame time `dt`, on an object of a fresh scene.
template <class Seconds>
std::vector<std::string> frames_waited(Seconds seconds, double dt) {
  Runtime rt;
  Holder* holder = nullptr;
  rt.scenes().register_scene("Wait", [&holder](Scene& scene) {
    holder = &scene.create_object("Holder").add_component<Holder>();
  });
  rt.scenes().load("Wait");
  rt.frame(dt);
  holder->start_routine(count_frames_of(rt, seconds));
  for (int i = 0; i < 1000; ++i)
    rt.frame(dt);
  return rt.state<Journal>().entries;
}

TEST(FloatWaits, AFloatDurationOfKFramesWaitsKFramesAtEveryFrameRate) {
  struct Case {
    float seconds;
    double dt;
    int frames;  // the first whole frame count whose time reaches the duration
  };
  const std::vector<Case> cases = {
      {0.1f, 1.0 / 50, 5},   {0.1f, 1.0 / 60, 6},   {0.1f, 1.0 / 144, 15},
      {0.2f, 1.0 / 50, 10},  {0.2f, 1.0 / 60, 12},  {0.2f, 1.0 / 144, 29},
      {0.25f, 1.0 / 50, 13}, {0.25f, 1.0 / 60, 15}, {0.25f, 1.0 / 144, 36},
      {1.25f, 1.0 / 50, 63}, {1.25f, 1.0 / 60, 75}, {1.25f, 1.0 / 144, 180},
      {3.0f, 1.0 / 50, 150}, {3.0f, 1.0 / 60, 180}, {3.0f, 1.0 / 144, 432},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at 1/" << 1.0 / c.dt);
    EXPECT_THAT(frames_waited(c.seconds, c.dt), ElementsAre(std::to_string(c.frames)));
  }
}

TEST(FloatWaits, DoubleAndWholeDurationsWaitAsWrittenAndAFloatJustOverAFrameWaitsOneMore) {
  EXPECT_THAT(frames_waited(0.1, 1.0 / 50), ElementsAre("5"));
  EXPECT_THAT(frames_waited(2, 1.0 / 50), ElementsAre("100"));
  EXPECT_THAT(frames_waited(0.1001f, 1.0 / 50), ElementsAre("6"))
      << "only the float's own rounding is forgiven";
}

}  // namespace
}  // namespace trackpaws::core_test
