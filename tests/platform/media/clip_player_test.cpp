// Tests of the clip player: play, queue, cross-fade, speeds and wrap modes.
#include "platform/media/clip_player.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "media_stage.h"

namespace trackpaws {
namespace {

using media_test::MediaStage;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr float kNear = 1e-4f;

// A dog with a looping idle and run and a jump that plays once.
const Json kDogClips = Json::parse(R"([
  {"name": "Idle", "length": 1.0},
  {"name": "Run", "length": 0.8, "speed": 1.0, "wrap": "loop"},
  {"name": "Jump", "length": 0.5, "wrap": "once"}
])");

ClipPlayer& load_dog(MediaStage& stage, bool play_automatically = true) {
  return stage.load<ClipPlayer>(
      "Dog",
      {{"clips", kDogClips}, {"defaultClip", "Idle"}, {"playAutomatically", play_automatically}});
}

TEST(ClipPlayer, PlaysTheDefaultClipAtActivationWhenAsked) {
  for (bool automatically : {true, false}) {
    SCOPED_TRACE(automatically);
    MediaStage stage;
    ClipPlayer& dog = load_dog(stage, automatically);
    EXPECT_EQ(dog.is_playing("Idle"), automatically);
    EXPECT_EQ(dog.playing_clip(), automatically ? "Idle" : "");
    EXPECT_NEAR(dog.clip_time("Idle"), automatically ? 1.0f / 60 : 0.0f, kNear);
    EXPECT_FLOAT_EQ(dog.clip_weight("Idle"), automatically ? 1.0f : 0.0f);
  }
}

TEST(ClipPlayer, PlayByNameStopsTheOthersAndLeavesAPlayingClipGoing) {
  MediaStage stage;
  ClipPlayer& dog = load_dog(stage);

  EXPECT_TRUE(dog.play("Run"));
  EXPECT_FALSE(dog.is_playing("Idle"));
  EXPECT_EQ(dog.playing_clip(), "Run");
  stage.run(24);
  EXPECT_NEAR(dog.clip_time("Run"), 0.5f, kNear);

  EXPECT_TRUE(dog.play("Run"));
  EXPECT_NEAR(dog.clip_time("Run"), 0.5f, kNear);
  stage.run(36);  // 1 s into a 0.8 s loop
  EXPECT_NEAR(dog.clip_time("Run"), 0.25f, kNear);

  EXPECT_FALSE(dog.play("Sleep"));
  EXPECT_TRUE(stage.rt.log().contains("ClipPlayer on \"Dog\" has no clip named \"Sleep\""));
  EXPECT_EQ(dog.playing_clip(), "Run");

  dog.stop();
  EXPECT_FALSE(dog.is_playing());
  EXPECT_EQ(dog.playing_clip(), "");
}

TEST(ClipPlayer, OnceClipEndsAtItsLengthAndTheQueueMovesOn) {
  MediaStage stage;
  ClipPlayer& dog = load_dog(stage);
  dog.play("Jump");
  EXPECT_TRUE(dog.play_queued("Run"));
  stage.run(29);  // 29/60 s of a 0.5 s jump
  EXPECT_TRUE(dog.is_playing("Jump"));
  EXPECT_FALSE(dog.is_playing("Run"));

  stage.run(2);
  EXPECT_FALSE(dog.is_playing("Jump"));
  EXPECT_EQ(dog.playing_clip(), "Run");
  EXPECT_LT(dog.clip_time("Run"), 0.05f);  // from the beginning, a frame ago at most

  dog.set_wrap("Run", WrapMode::Once);
  stage.run(49);
  EXPECT_FALSE(dog.is_playing());

  EXPECT_TRUE(dog.play_queued("Jump"));  // nothing plays: it starts at once
  EXPECT_EQ(dog.playing_clip(), "Jump");
}

// A player with nothing playing costs its frames nothing; whatever it is asked next plays on
// from the next frame as it always did.
TEST(ClipPlayer, AfterItsClipsHaveEndedAnyNewClipRunsFromTheNextFrame) {
  struct Case {
    const char* asked;
    std::function<void(ClipPlayer&)> ask;
  };
  const std::vector<Case> cases = {
      {"play", [](ClipPlayer& dog) { dog.play("Run"); }},
      {"queue", [](ClipPlayer& dog) { dog.play_queued("Run"); }},
      {"cross-fade", [](ClipPlayer& dog) { dog.cross_fade("Run", 0.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    MediaStage stage;
    ClipPlayer& dog = load_dog(stage, false);
    dog.play("Jump");
    stage.run(40);
    EXPECT_FALSE(dog.is_playing());
    c.ask(dog);
    stage.run(12);
    EXPECT_EQ(dog.playing_clip(), "Run");
    EXPECT_NEAR(dog.clip_time("Run"), 0.25f, kNear);
  }
}

TEST(ClipPlayer, CrossFadeShiftsTheWeightAndStopsTheOthersAtItsEnd) {
  MediaStage stage;
  ClipPlayer& dog = load_dog(stage);
  EXPECT_TRUE(dog.cross_fade("Run", 0.3f));
  EXPECT_TRUE(dog.is_playing("Run"));
  EXPECT_EQ(dog.playing_clip(), "Run");
  EXPECT_FLOAT_EQ(dog.clip_weight("Run"), 0.0f);
  EXPECT_FLOAT_EQ(dog.clip_weight("Idle"), 1.0f);

  stage.run(9);  // half of the fade
  EXPECT_NEAR(dog.clip_weight("Run"), 0.5f, kNear);
  EXPECT_NEAR(dog.clip_weight("Idle"), 0.5f, kNear);
  EXPECT_TRUE(dog.is_playing("Idle"));

  stage.run(10);
  EXPECT_FALSE(dog.is_playing("Idle"));
  EXPECT_FLOAT_EQ(dog.clip_weight("Idle"), 0.0f);
  EXPECT_FLOAT_EQ(dog.clip_weight("Run"), 1.0f);
  EXPECT_NEAR(dog.clip_time("Run"), (19.0f / 60) / 0.8f, kNear);
}

TEST(ClipPlayer, ClipTimeRunsOnScaledTimeTimesEachClipsOwnSpeed) {
  struct Case {
    float speed;
    float time_scale;
    float run_time;  // normalised, after 12 frames
  };
  const Case cases[] = {{2.0f, 1.0f, 0.5f},
                        {0.5f, 1.0f, 0.125f},
                        {-1.0f, 1.0f, 0.0f},
                        {1.0f, 0.5f, 0.125f},
                        {1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " scale " << c.time_scale);
    MediaStage stage;
    ClipPlayer& dog = load_dog(stage);
    dog.cross_fade("Run", 10.0f);  // a long fade keeps both clips playing
    EXPECT_TRUE(dog.set_speed("Run", c.speed));
    stage.rt.set_time_scale(c.time_scale);
    const float idle_before = dog.clip_time("Idle");
    stage.run(12);
    EXPECT_NEAR(dog.clip_time("Run"), c.run_time, kNear);
    EXPECT_NEAR(dog.clip_time("Idle") - idle_before, 0.2f * c.time_scale, kNear);
  }
  MediaStage stage;
  EXPECT_FALSE(load_dog(stage).set_speed("Sleep", 1.0f));
}

TEST(ClipPlayer, NothingPlaysWhileDisabled) {
  MediaStage stage;
  ClipPlayer& dog = load_dog(stage);
  dog.play("Run");
  dog.set_enabled(false);
  EXPECT_FALSE(dog.is_playing());
  EXPECT_FALSE(dog.play("Run"));
  EXPECT_TRUE(stage.rt.log().contains("ClipPlayer on \"Dog\" can't play \"Run\" while disabled"));

  dog.set_enabled(true);  // the default clip comes back, not the last one
  EXPECT_EQ(dog.playing_clip(), "Idle");
}

// A playing clip keeps what it found in the list until the list is edited, through the scene
// field or in place: then the clip now listed under its name plays from where it was.
TEST(ClipPlayer, APlayingClipFollowsEditsOfTheClipList) {
  struct Edit {
    std::string name;
    std::function<void(MediaStage&, ClipPlayer&)> edit;
    bool still_playing;
    float time_after_a_second;  // of "Run", half way through its 0.8 s when edited
  };
  const std::vector<Edit> edits = {
      {"the list read again, Run twice as long",
       [](MediaStage& stage, ClipPlayer& dog) {
         stage.set_field(dog, "clips", Json::parse(R"([{"name": "Run", "length": 1.6}])"));
       },
       true, (0.4f + 1.0f) / 1.6f},
      {"Run taken out of the list",
       [](MediaStage&, ClipPlayer& dog) {
         dog.set_clips({{"Idle", 1.0f, 1.0f, WrapMode::Loop}});
       },
       false, 0.0f},
      {"an earlier clip renamed Run in place, so it is the one that plays",
       [](MediaStage&, ClipPlayer& dog) { dog.edit_clips()[0].name = "Run"; }, true,
       0.4f},  // 1.4 s into the 1 s loop
      {"clips added until the list moves in memory",
       [](MediaStage&, ClipPlayer& dog) {
         for (int i = 0; i < 100; ++i)
           dog.edit_clips().push_back({"Extra" + std::to_string(i), 1.0f});
       },
       true, 0.75f},  // 1.4 s into the 0.8 s loop
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    MediaStage stage;
    ClipPlayer& dog = load_dog(stage);
    dog.play("Run");
    stage.run(24);
    e.edit(stage, dog);
    stage.run(60);
    EXPECT_EQ(dog.is_playing("Run"), e.still_playing);
    EXPECT_NEAR(dog.clip_time("Run"), e.time_after_a_second, kNear);
  }
}

// Four clips fading at once, the most a dog has: each keeps its own time and weight through
// every change of the clips, and a fifth one joining them leaves theirs as they were.
TEST(ClipPlayer, ClipsFadingTogetherEachFollowEditsOfTheClipList) {
  const Json four_loops = Json::parse(R"([
    {"name": "Idle", "length": 1.0}, {"name": "Run", "length": 0.8},
    {"name": "Trot", "length": 0.7}, {"name": "Sniff", "length": 2.0}
  ])");
  struct Edit {
    std::string name;
    std::function<void(MediaStage&, ClipPlayer&)> edit;
    float run_time_at_once;  // normalised, 0 when it is no longer listed
    float run_time;          // normalised, 0 when it no longer plays
    float trot_time;         // the same
    float sniff_weight;
  };
  // When edited, Idle has played 1/60 + 0.3 s, Run 0.3 s, Trot 0.2 s and Sniff 0.1 s; then 0.4 s.
  const std::vector<Edit> edits = {
      {"nothing", [](MediaStage&, ClipPlayer&) {}, 0.3f / 0.8f, 0.7f / 0.8f, 0.6f / 0.7f, 0.05f},
      {"Trot twice as fast", [](MediaStage&, ClipPlayer& dog) { dog.set_speed("Trot", 2.0f); },
       0.3f / 0.8f, 0.7f / 0.8f, (1.0f - 0.7f) / 0.7f, 0.05f},
      {"the list read again, Run twice as long",
       [&](MediaStage& stage, ClipPlayer& dog) {
         Json longer = four_loops;
         longer[1]["length"] = 1.6;
         stage.set_field(dog, "clips", longer);
       },
       0.3f / 1.6f, 0.7f / 1.6f, 0.6f / 0.7f, 0.05f},
      {"Run taken out of the list",
       [](MediaStage&, ClipPlayer& dog) {
         dog.set_clips({{"Idle", 1.0f}, {"Trot", 0.7f}, {"Sniff", 2.0f}});
       },
       0.0f, 0.0f, 0.6f / 0.7f, 0.05f},
      {"a fifth clip listed and cross-faded to",
       [](MediaStage&, ClipPlayer& dog) {
         dog.edit_clips().push_back({"Rest", 1.0f});
         dog.cross_fade("Rest", 10.0f);
       },
       0.3f / 0.8f, 0.7f / 0.8f, 0.6f / 0.7f, 0.01f - 0.4f * 0.001f},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    MediaStage stage;
    ClipPlayer& dog =
        stage.load<ClipPlayer>("Dog", {{"clips", four_loops}, {"defaultClip", "Idle"}});
    for (const char* clip : {"Run", "Trot", "Sniff"}) {
      dog.cross_fade(clip, 10.0f);
      stage.run(6);
    }
    e.edit(stage, dog);
    EXPECT_NEAR(dog.clip_time("Run"), e.run_time_at_once, kNear);
    stage.run(24);
    EXPECT_NEAR(dog.clip_time("Idle"), 1.0f / 60 + 0.7f, kNear);
    EXPECT_EQ(dog.is_playing("Run"), e.run_time > 0.0f);
    EXPECT_NEAR(dog.clip_time("Run"), e.run_time, kNear);
    EXPECT_NEAR(dog.clip_time("Trot"), e.trot_time, kNear);
    EXPECT_NEAR(dog.clip_time("Sniff"), 0.5f / 2.0f, kNear);
    EXPECT_NEAR(dog.clip_weight("Sniff"), e.sniff_weight, kNear);
  }
}

// A runner asks for its run every frame: asking again keeps it where it is, unless something
// changed since the last ask.
TEST(ClipPlayer, AskingEveryFrameForTheClipPlayingNoticesWhatChangedBetweenAsks) {
  constexpr float kRunTime = (50.0f / 60 - 0.8f) / 0.8f;  // 50 frames into the 0.8 s loop
  struct Change {
    std::string name;
    std::function<void(ClipPlayer&)> change;
    bool run_listed;
    float run_time;  // 50 frames in, half of them before the change
  };
  const std::vector<Change> changes = {
      {"nothing", [](ClipPlayer&) {}, true, kRunTime},
      {"an earlier clip renamed Run in place",
       [](ClipPlayer& dog) { dog.edit_clips()[0].name = "Run"; }, true,
       50.0f / 60},  // in the renamed 1 s loop
      {"Run taken out of the list",
       [](ClipPlayer& dog) {
         dog.set_clips({{"Idle", 1.0f, 1.0f, WrapMode::Loop}});
       },
       false, 0.0f},
      {"a cross-fade to Idle begun", [](ClipPlayer& dog) { dog.cross_fade("Idle", 2.0f); }, true,
       kRunTime},
      {"Run alone, fading in afresh",
       [](ClipPlayer& dog) {
         dog.stop();
         dog.cross_fade("Run", 2.0f);
       },
       true, 25.0f / 60 / 0.8f},
      {"Jump queued", [](ClipPlayer& dog) { dog.play_queued("Jump"); }, true, kRunTime},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    MediaStage stage;
    ClipPlayer& dog = load_dog(stage);
    for (int frame = 0; frame < 50; ++frame) {
      if (frame == 25) c.change(dog);
      EXPECT_EQ(dog.play("Run"), frame < 25 || c.run_listed) << "frame " << frame;
      stage.run(1);
    }
    EXPECT_EQ(stage.rt.log().contains("ClipPlayer on \"Dog\" has no clip named \"Run\""),
              !c.run_listed);
    EXPECT_EQ(dog.is_playing("Run"), c.run_listed);
    EXPECT_FALSE(dog.is_playing("Idle"));
    EXPECT_NEAR(dog.clip_time("Run"), c.run_time, kNear);
    EXPECT_FLOAT_EQ(dog.clip_weight("Run"), c.run_listed ? 1.0f : 0.0f);
    if (!c.run_listed) continue;
    // Asking for Run let go of the queue: once Run ends, nothing follows it.
    dog.set_wrap("Run", WrapMode::Once);
    stage.run(60);
    EXPECT_FALSE(dog.is_playing());
  }
}

TEST(ClipPlayer, ReportsAClipListedTwice) {
  MediaStage stage;
  stage.load<ClipPlayer>("Dog", {{"clips", Json::parse(R"([{"name": "Run", "length": 1},
                                                           {"name": "Run", "length": 2}])")}});
  EXPECT_TRUE(stage.rt.log().contains(
      "ClipPlayer on \"Dog\" lists the clip \"Run\" twice; the first one plays"));
}

TEST(AnimationClipField, ReadsAndWritesClipsAndNamesWhatIsWrong) {
  MediaStage stage;
  ClipPlayer& dog = load_dog(stage);
  const Field& clips = *dog.type()->find_field("clips");
  EXPECT_EQ(clips.get(dog)[2],
            Json::parse(R"({"name": "Jump", "length": 0.5, "speed": 1, "wrap": "once"})"));

  const std::pair<const char*, std::string> bad[] = {
      {R"([{"length": 1}])", "item 0: name: missing"},
      {R"([{"name": "Run"}])", "item 0: clip \"Run\": length: missing"},
      {R"([{"name": "Run", "length": 0}])", "clip \"Run\": length: expected seconds above 0"},
      {R"([{"name": "Run", "length": 1, "speed": -2}])", "clip \"Run\": speed: expected 0 or more"},
      {R"([{"name": "Run", "length": 1, "wrap": "bounce"}])",
       "clip \"Run\": wrap: expected one of \"once\", \"loop\""},
      {R"([{"name": "Run", "length": 1, "wrapMode": "loop"}])", "wrapMode: not a value a clip has"},
      {R"(["Run"])", "item 0: expected a clip such as"},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_THAT([&] { stage.set_field(dog, "clips", Json::parse(text)); },
                ThrowsMessage<FieldError>(HasSubstr(message)))
        << text;
  }
  EXPECT_EQ(dog.clips().size(), 3u);  // a bad list leaves the clips as they were
}

}  // namespace
}  // namespace trackpaws
