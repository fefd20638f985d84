// Tests of the state animator's named parameters.
#include "platform/media/state_animator.h"

#include <gtest/gtest.h>

#include "media_stage.h"

namespace trackpaws {
namespace {

using media_test::MediaStage;

// Two ways of holding an animator's named booleans: with no parameter list a name reads false
// until it is set, while a declared list makes the animator refuse other names and log them.
TEST(StateAnimator, KeepsBooleansByNameAndFalseWhenUnset) {
  MediaStage stage;
  StateAnimator& animator = stage.load<StateAnimator>("Dog");
  EXPECT_FALSE(animator.get_bool("isRunning"));
  animator.set_bool("isRunning", true);
  stage.run(1);
  EXPECT_TRUE(animator.get_bool("isRunning"));
  animator.set_bool("isRunning", false);
  EXPECT_FALSE(animator.get_bool("isRunning"));
}

TEST(StateAnimator, WithDeclaredParametersRefusesOthersWithALogLine) {
  MediaStage stage;
  StateAnimator& animator =
      stage.load<StateAnimator>("Dog", {{"parameters", {"isRunning", "isSad"}}});
  // One "n" short of the declared name, so the write is dropped: the name still reads false below
  // and a log line quotes it.
  animator.set_bool("isRuning", true);
  animator.set_bool("isSad", true);
  EXPECT_FALSE(animator.get_bool("isRuning"));
  EXPECT_TRUE(animator.get_bool("isSad"));
  EXPECT_TRUE(stage.rt.log().contains("StateAnimator on \"Dog\" has no parameter \"isRuning\""));
}

}  // namespace
}  // namespace trackpaws
