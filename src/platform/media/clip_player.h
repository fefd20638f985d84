#pragma once

// ClipPlayer: a model's named animation clips, played, queued and cross-faded.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"

namespace trackpaws {

enum class WrapMode : std::uint8_t { Once, Loop };

template <>
struct EnumNames<WrapMode> {
  static constexpr std::array names{"once", "loop"};
};

// One named animation of a model, written in scene files as
// { "name": "Run", "length": 0.8, "speed": 1.0, "wrap": "loop" }: `name` and `length` (seconds,
// above 0) are required, `speed` (0 or more) defaults to 1 and `wrap` to "loop".
struct AnimationClip {
  std::string name;
  float length = 0.0f;
  float speed = 1.0f;
  WrapMode wrap = WrapMode::Loop;
};

template <>
struct FieldCodec<AnimationClip> {
  static Json write(const AnimationClip& clip);
  static void read(AnimationClip& clip, JsonValue j, ReferenceResolver& resolver);
};

// Plays named clips on a model. Scene fields: `clips` (a list of AnimationClip), `defaultClip`,
// `playAutomatically` (default true: the default clip plays at every activation). Clip time runs
// on the game's scaled time times the clip's speed; a "once" clip stops at its length, a "loop"
// one wraps. Each playing clip has a normalised time and a weight for posing the model.
// While disabled or on an inactive object nothing plays.
class ClipPlayer : public Component {
  // A playing clip, found in the clips by its name. Its weight moves towards `target_weight` by
  // `fade_rate` a second.
  struct Track {
    std::string name;
    float time = 0.0f;
    float weight = 1.0f;
    float target_weight = 1.0f;
    float fade_rate = 0.0f;
    bool ended = false;  // by the last advance
  };

 public:
  std::string defaultClip;
  bool playAutomatically = true;

  const std::vector<AnimationClip>& clips() const { return clips_; }
  void set_clips(std::vector<AnimationClip> clips) { edit_clips() = std::move(clips); }
  // The clips, to change in place: the playing clips play as they are listed from now on.
  std::vector<AnimationClip>& edit_clips() { return clips_; }

  // Plays the clip at full weight and stops the others and the queue; a clip already playing
  // goes on from where it is. False, with a log line, for an unknown name or while disabled.
  bool play(std::string_view name);
  // Plays the clip once every playing clip has ended, or now when none plays.
  bool play_queued(std::string_view name);
  // Fades the clip in over `fade_length` seconds while the others fade out and then stop; the
  // clip plays, and counts as playing, at once.
  bool cross_fade(std::string_view name, float fade_length = 0.3f);
  void stop();

  // A speed below 0 reads as 0: clips don't play backwards. False for an unknown name.
  bool set_speed(std::string_view name, float speed);
  bool set_wrap(std::string_view name, WrapMode wrap);

  bool is_playing() const { return !tracks_.empty(); }
  bool is_playing(std::string_view name) const { return find_track(name) != nullptr; }
  // The clip last played, cross-faded to or started from the queue while it plays; "" otherwise.
  const std::string& playing_clip() const { return main_; }
  // Position in the clip from 0 to 1; 0 when it is not playing.
  float clip_time(std::string_view name) const;
  // How much the clip shows in the pose, from 0 to 1; 0 when it is not playing.
  float clip_weight(std::string_view name) const;

 protected:
  void on_created() override;
  void on_activated() override;
  void on_tick() override;
  void on_deactivated() override;

 private:
  AnimationClip* find_clip(std::string_view name);
  const AnimationClip* find_clip(std::string_view name) const;
  Track* find_track(std::string_view name);
  const Track* find_track(std::string_view name) const;
  // The clip to play now, or nullptr (and a log line) when it can't.
  const AnimationClip* playable(std::string_view name, std::string_view action);
  void play_alone(const AnimationClip& clip);
  // Advances one track; false once it has ended.
  bool advance(Track& track, float dt) const;
  // After an advance in which a track ended: the queue's clip plays once none is left.
  void drop_ended_tracks();
  void start_queued();
  void report_duplicate_names() const;

  std::vector<Track> tracks_;
  std::vector<AnimationClip> clips_;
  std::deque<std::string> queue_;
  std::string main_;
};

}  // namespace trackpaws
