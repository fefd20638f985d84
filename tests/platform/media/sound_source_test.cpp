// Tests of sound sources: play, pause, resume, pitch and volume.
#include "platform/media/sound_source.h"

#include <functional>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "media_stage.h"

namespace trackpaws {

// Lets gtest and gmock print an event by name in failure messages. It sits in trackpaws, not in
// the unnamed namespace below, because argument-dependent lookup from inside those libraries would
// not find it there.
std::ostream& operator<<(std::ostream& out, SoundEvent event) {
  // Indexed by the enumerator's value, so the names must keep the order of SoundEvent, and a new
  // event needs its name here or the lookup runs past the array.
  constexpr const char* names[] = {"Played",       "Paused",        "Resumed",  "Stopped",
                                   "PitchChanged", "VolumeChanged", "Destroyed"};
  return out << names[static_cast<int>(event)];
}

namespace {

using media_test::MediaStage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::ThrowsMessage;
using ::testing::UnorderedElementsAre;

// Positions are doubles, so sums of 1/60 s frames stay far closer than this to the exact values.
constexpr double kNear = 1e-9;

// One source taken through its states in turn, each step relying on the place the last one left.
// At 60 frames a second, 30 frames are 0.5 s; the frame run by load adds nothing because the
// source is not playing yet.
TEST(SoundSource, PauseKeepsThePlaceResumeGoesOnAndPlayStartsOver) {
  MediaStage stage;
  stage.add_sound("Song", 10.0);
  SoundSource& source = stage.load<SoundSource>("Radio", {{"clip", "sound:Song"}});
  EXPECT_FALSE(source.is_playing());

  source.play();
  stage.run(30);
  EXPECT_NEAR(source.time(), 0.5, kNear);

  source.pause();
  // These 30 frames pass while paused, so the next resume must go on from 0.5 and reach 1.0, not
  // 1.5.
  stage.run(30);
  EXPECT_FALSE(source.is_playing());
  EXPECT_NEAR(source.time(), 0.5, kNear);

  source.resume();
  stage.run(30);
  EXPECT_TRUE(source.is_playing());
  EXPECT_NEAR(source.time(), 1.0, kNear);

  source.play();  // while playing: from the beginning again
  // Compared exactly: play sets the position to 0 at once, before another frame has run.
  EXPECT_EQ(source.time(), 0.0);
  stage.run(6);
  EXPECT_NEAR(source.time(), 0.1, kNear);

  source.stop();
  EXPECT_FALSE(source.is_playing());
  EXPECT_EQ(source.time(), 0.0);
  // The stop before this dropped the place and the paused state, so there is nothing to go on
  // from.
  source.resume();  // only a paused source resumes
  EXPECT_FALSE(source.is_playing());

  source.play();
  stage.run(6);
  EXPECT_TRUE(source.is_playing());
  EXPECT_NEAR(source.time(), 0.1, kNear);
}

TEST(SoundSource, VolumeStaysWithinZeroAndOneFromCodeAndFromScenes) {
  struct Case {
    float given;
    float kept;
  };
  for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}}) {
    SCOPED_TRACE(c.given);
    MediaStage stage;
    SoundSource& source = stage.load<SoundSource>("Radio", {{"volume", c.given}});
    EXPECT_FLOAT_EQ(source.volume(), c.kept);
    // Reading the field back gives the clamped value too, so a scene's 1.5 comes back as 1.
    EXPECT_FLOAT_EQ(source.type()->find_field("volume")->get(source).get<float>(), c.kept);

    // Moves the volume off the value the scene left. Without this step a set_volume that ignored
    // 1.5 would still show 1 and pass.
    source.set_volume(0.7f);
    source.set_volume(c.given);
    EXPECT_FLOAT_EQ(source.volume(), c.kept);
  }
}

// The expected position is frames / 60 * pitch, wrapped by the 1 s length when looping. Pitch 2
// for 45 frames gives 1.5 s, which wraps to 0.5; pitch 0.5 for 150 frames gives 1.25 s, which
// wraps to 0.25.
TEST(SoundSource, PositionRunsOnRealFrameTimeTimesPitchUntilTheEndOrAround) {
  struct Case {
    float pitch;
    bool loop;
    float time_scale;
    int frames;
    bool playing;
    double time;
  };
  // At pitch 2 the sound ends after 30 frames. The cases use 29 and 31 so that rounding on the
  // exact end cannot decide the result.
  const Case cases[] = {
      {1.0f, false, 1.0f, 45, true, 0.75}, {2.0f, false, 1.0f, 29, true, 29.0 / 30},
      {2.0f, false, 1.0f, 31, false, 0.0},  // ended
      {2.0f, true, 1.0f, 45, true, 0.5},   {0.5f, true, 1.0f, 150, true, 0.25},
      {1.0f, false, 0.0f, 30, true, 0.5},   // a paused game still sounds
      {-1.0f, false, 1.0f, 30, true, 0.0},  // a pitch below 0 reads as 0 and holds the place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " scale "
                                    << c.time_scale << " frames " << c.frames);
    MediaStage stage;
    stage.add_sound("Beep", 1.0);
    SoundSource& source = stage.load<SoundSource>(
        "Radio", {{"clip", "sound:Beep"}, {"loop", c.loop}, {"pitch", c.pitch}});
    stage.rt.set_time_scale(c.time_scale);
    source.play();
    stage.run(c.frames);
    EXPECT_EQ(source.is_playing(), c.playing);
    EXPECT_NEAR(source.time(), c.time, kNear);
  }
}

// A stopped source has nothing to do each frame; played, resumed or played again after its end,
// its position runs on as before.
TEST(SoundSource, PositionRunsAgainWhenPlayedOrResumedAfterAStop) {
  MediaStage stage;
  stage.add_sound("Beep", 1.0);
  SoundSource& source = stage.load<SoundSource>("Radio", {{"clip", "sound:Beep"}});
  source.play();
  // 90 frames are 1.5 s of a 1 s sound, so it ends by itself, with no call to stop.
  stage.run(90);
  EXPECT_FALSE(source.is_playing());
  source.play();
  stage.run(15);
  EXPECT_NEAR(source.time(), 0.25, kNear);
  source.pause();
  // Frames spent paused do not count: 15 frames before and 15 after make 0.5 s.
  stage.run(30);
  source.resume();
  stage.run(15);
  EXPECT_NEAR(source.time(), 0.5, kNear);
}

TEST(SoundSource, DisabledIsStoppedAndComesBackOnlyThroughPlayOnAwake) {
  // A source can be silenced through its own enabled flag or through its object's active flag;
  // both must behave alike.
  struct Way {
    const char* name;
    std::function<void(SoundSource&, bool)> turn;
  };
  const Way ways[] = {
      {"component", [](SoundSource& s, bool on) { s.set_enabled(on); }},
      {"object", [](SoundSource& s, bool on) { s.object().set_active(on); }},
  };
  for (const Way& way : ways) {
    for (bool play_on_awake : {false, true}) {
      SCOPED_TRACE(testing::Message() << way.name << " playOnAwake " << play_on_awake);
      MediaStage stage;
      stage.add_sound("Song", 10.0);
      SoundSource& source = stage.load<SoundSource>(
          "Radio", {{"clip", "sound:Song"}, {"playOnAwake", play_on_awake}});
      EXPECT_EQ(source.is_playing(), play_on_awake);
      // Makes the source play in both rounds, so that turning it off always has something to stop.
      source.play();
      stage.run(10);

      way.turn(source, false);
      EXPECT_FALSE(source.is_playing());
      // Disabling works as a stop, not as a pause: the place is lost.
      EXPECT_EQ(source.time(), 0.0);
      source.play();
      stage.run(1);
      EXPECT_FALSE(source.is_playing());
      EXPECT_TRUE(stage.rt.log().contains("SoundSource on \"Radio\" can't play while disabled"));

      way.turn(source, true);
      stage.run(1);
      // The play refused while disabled is not remembered, so without playOnAwake the source stays
      // silent.
      EXPECT_EQ(source.is_playing(), play_on_awake);
    }
  }
}

TEST(SoundSource, PlayWithoutAClipIsRefusedWithALogLine) {
  MediaStage stage;
  SoundSource& source = stage.load<SoundSource>("Radio");
  source.play();
  stage.run(1);
  EXPECT_FALSE(source.is_playing());
  EXPECT_TRUE(stage.rt.log().contains("SoundSource on \"Radio\" can't play without a clip"));
}

// Stores a copy of each state as it arrives, so a test can look at what a source reported at that
// moment even after the source has changed or been destroyed.
class RecordingOutput : public AudioOutput {
 public:
  void on_sound_event(SoundEvent event, const SoundSourceState& state) override {
    heard.push_back({event, state});
  }
  std::vector<std::pair<SoundEvent, SoundSourceId>> events() const {
    std::vector<std::pair<SoundEvent, SoundSourceId>> out;
    for (const auto& [event, state] : heard)
      out.emplace_back(event, state.id);
    return out;
  }
  // Searches from the newest event back. The reference points into heard, so it holds only until
  // another event is recorded; an event never heard throws, which fails the test.
  const SoundSourceState& last(SoundEvent event) const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
      if (it->first == event) return it->second;
    }
    throw std::logic_error("not heard");
  }

  std::vector<std::pair<SoundEvent, SoundSourceState>> heard;
};

TEST(SoundSource, TellsTheOutputEveryChangeUnderAStableId) {
  RecordingOutput output;  // outlives the stage: sources report their destruction
  MediaStage stage;
  stage.add_sound("Click", 0.5);
  // Connected before the scene loads, because the horn starts during loading and its Played must
  // be the first event.
  stage.rt.state<AudioMixerLink>().set_output(&output);
  const auto sources =
      stage.load_all<SoundSource>({{"Radio", {{"clip", "sound:Click"}}},
                                   {"Horn", {{"clip", "sound:Click"}, {"playOnAwake", true}}}});
  const SoundSourceId radio = sources[0]->id();
  const SoundSourceId horn = sources[1]->id();
  EXPECT_NE(radio, 0u);
  EXPECT_NE(radio, horn);

  sources[0]->play();
  stage.run(6);
  sources[0]->pause();
  sources[0]->resume();
  sources[0]->set_volume(0.5f);
  sources[0]->set_volume(0.5f);  // no change, nothing to tell
  sources[0]->set_pitch(2.0f);
  // The radio has 0.4 s left, which at pitch 2 takes about 12 frames; the horn, at pitch 1, needs
  // over 20.
  stage.run(30);  // both reach the end: the radio at double pitch first
  stage.rt.scenes().load("Empty");
  stage.run(1);

  const auto events = output.events();
  // Stops the test here if events are missing, since the iterator arithmetic and heard[1] below
  // need them.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_THAT(
      std::vector(events.begin(), events.end() - 2),
      ElementsAre(Pair(SoundEvent::Played, horn), Pair(SoundEvent::Played, radio),
                  Pair(SoundEvent::Paused, radio), Pair(SoundEvent::Resumed, radio),
                  Pair(SoundEvent::VolumeChanged, radio), Pair(SoundEvent::PitchChanged, radio),
                  Pair(SoundEvent::Stopped, radio), Pair(SoundEvent::Stopped, horn)));
  // The order in which a scene's objects are destroyed is left open, so these two are matched in
  // either order.
  EXPECT_THAT(
      std::vector(events.end() - 2, events.end()),
      UnorderedElementsAre(Pair(SoundEvent::Destroyed, radio), Pair(SoundEvent::Destroyed, horn)));

  // The horn's Played is entry 0, so entry 1 is the radio's.
  const SoundSourceState& played = output.heard[1].second;
  EXPECT_EQ(played.clip, stage.rt.resources().find("sound", "Click"));
  EXPECT_TRUE(played.playing);
  EXPECT_EQ(played.time, 0.0);
  // The state sent with an event is the one after the change: already not playing, with the place
  // kept at 6 / 60 = 0.1 s.
  EXPECT_FALSE(output.last(SoundEvent::Paused).playing);
  EXPECT_NEAR(output.last(SoundEvent::Paused).time, 0.1, kNear);
  EXPECT_FLOAT_EQ(output.last(SoundEvent::VolumeChanged).volume, 0.5f);
  EXPECT_FLOAT_EQ(output.last(SoundEvent::PitchChanged).pitch, 2.0f);
}

TEST(SoundClipReader, ReadsTheLengthAndNamesWhatIsWrong) {
  Runtime rt;
  install_media(rt);
  const Registry::ResourceReader& read = *rt.registry().resource_reader("sound");
  // The reader accepts kind and name among the values, while a key it does not know, such as
  // volume below, is an error.
  const auto made = read("Click", {{"kind", "sound"}, {"name", "Click"}, {"length", 0.2}});
  const auto& clip = dynamic_cast<const SoundClip&>(*made);
  EXPECT_EQ(clip.kind(), "sound");
  EXPECT_EQ(clip.name(), "Click");
  EXPECT_FLOAT_EQ(clip.length, 0.2f);
  // Reading a clip sets its length but makes no samples.
  EXPECT_TRUE(clip.samples.empty());

  const std::pair<Json, std::string> bad[] = {
      {Json::object(), "sound \"Click\": length: missing"},
      {{{"length", -1}}, "sound \"Click\": length: expected seconds, 0 or more, got -1"},
      {{{"length", "short"}}, "length: expected seconds, 0 or more, got \"short\""},
      {{{"length", 0.2}, {"volume", 1}}, "sound \"Click\": volume: not a value a sound has"},
      {Json::array(), "sound \"Click\": expected an object"},
  };
  for (const auto& [data, message] : bad) {
    // Messages are matched in part, so a case may leave out the prefix naming the sound.
    EXPECT_THAT([&] { read("Click", data); }, ThrowsMessage<FieldError>(HasSubstr(message)))
        << data.dump();
  }
}

}  // namespace
}  // namespace trackpaws
