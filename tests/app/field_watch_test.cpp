// FieldWatch's digest of a race: every runner's place on every frame the race runs.

#include "app/bots/field_watch.h"

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "race/race_fixture.h"

namespace trackpaws {
namespace {

class FieldWatchDigest : public race_test::RaceFixture {};

TEST_F(FieldWatchDigest, FoldsEveryRunnersPlaceOnEveryFrameOfTheRace) {
  load("QuickRace");
  FieldWatch still, moved;
  still.after_frame(*gm);  // the race has not started: nothing to fold
  EXPECT_EQ(still.digest_frames(), 0);
  gm->gameStart = true;
  for (FieldWatch* watch : {&still, &moved})
    watch->after_frame(*gm);
  EXPECT_EQ(still.digest(), moved.digest());

  still.after_frame(*gm);
  SceneObject& runner = at("/Runner");
  runner.set_position(runner.position() + glm::vec3(0.0f, 0.0f, 0.001f));
  moved.after_frame(*gm);
  EXPECT_EQ(still.digest_frames(), 2);
  EXPECT_EQ(moved.digest_frames(), 2);
  EXPECT_NE(still.digest(), moved.digest());
}

}  // namespace
}  // namespace trackpaws
