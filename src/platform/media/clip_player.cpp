/*
 * Reads clip descriptions from JSON and runs the clips by name. Playing clips are tracks holding a
 * time and a weight; tracks and the queue refer to clips by name, so the clip list can be edited
 * while something plays. The play calls set up tracks and wake the tick, which advances them,
 * removes those that ended, starts a queued clip once none is left and goes back to sleep when
 * nothing plays. Deactivation clears it all.
 */
#include "platform/media/clip_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
float move_toward(float value, float target, float step) {
  // Stops exactly at the target: 0.9 moving to 1 by a step of 0.2 gives 1, not 1.1.
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// One value of a clip's description; absent keys leave `value` as it is.
template <class T>
void read_clip_value(JsonValue j, std::string_view key, T& value, ReferenceResolver& resolver,
                     const std::string& label) {
  const std::optional<JsonValue> found = j.find(key);
  if (!found) return;
  try {
    FieldCodec<T>::read(value, *found, resolver);
  } catch (const FieldError& e) {
    throw FieldError(label + std::string(key) + ": " + e.what());
  }
}
}  // namespace

Json FieldCodec<AnimationClip>::write(const AnimationClip& clip) {
  return {{"name", clip.name},
          {"length", detail::float_json(clip.length)},
          {"speed", detail::float_json(clip.speed)},
          {"wrap", FieldCodec<WrapMode>::write(clip.wrap)}};
}

void FieldCodec<AnimationClip>::read(AnimationClip& clip, JsonValue j,
                                     ReferenceResolver& resolver) {
  // The name is read before the other values because their error messages quote it. Everything
  // lands in a local clip first, so a failed read leaves `clip` as it was.
  if (!j.is_object()) detail::expected("a clip such as {\"name\": \"Run\", \"length\": 0.8}", j);
  static constexpr std::string_view keys[] = {"name", "length", "speed", "wrap"};
  if (const auto unknown = j.unknown_key(keys))
    throw FieldError(std::string(*unknown) + ": not a value a clip has");
  if (!j.find("name")) throw FieldError("name: missing");
  AnimationClip read;
  read_clip_value(j, "name", read.name, resolver, "");
  if (read.name.empty()) throw FieldError("name: expected the clip's name, got \"\"");
  const std::string label = "clip \"" + read.name + "\": ";
  if (!j.find("length")) throw FieldError(label + "length: missing (seconds)");
  read_clip_value(j, "length", read.length, resolver, label);
  // The negated comparison also catches NaN.
  if (!(read.length > 0.0f) || !std::isfinite(read.length))
    throw FieldError(label + "length: expected seconds above 0, got " +
                     j.find("length")->to_json().dump());
  read_clip_value(j, "speed", read.speed, resolver, label);
  if (!(read.speed >= 0.0f) || !std::isfinite(read.speed))
    throw FieldError(label + "speed: expected 0 or more, got " + j.find("speed")->to_json().dump());
  read_clip_value(j, "wrap", read.wrap, resolver, label);
  clip = std::move(read);
}

bool ClipPlayer::play(std::string_view name) {
  // Checked before anything is cleared, so a refused call leaves the current clips and the queue
  // running.
  const AnimationClip* clip = playable(name, "play");
  if (!clip) return false;
  queue_.clear();
  play_alone(*clip);
  return true;
}

bool ClipPlayer::play_queued(std::string_view name) {
  const AnimationClip* clip = playable(name, "queue");
  if (!clip) return false;
  if (is_playing()) {
    queue_.emplace_back(clip->name);
  } else {
    play_alone(*clip);
  }
  return true;
}

bool ClipPlayer::cross_fade(std::string_view name, float fade_length) {
  const AnimationClip* clip = playable(name, "cross-fade to");
  if (!clip) return false;
  queue_.clear();
  // Zero, negative and NaN lengths switch at once, which also keeps them out of the division
  // below.
  if (!(fade_length > 0.0f)) {
    play_alone(*clip);
    return true;
  }
  // A new track starts unseen at weight 0; one already playing keeps its time and weight, so a
  // fade can be reversed midway without a jump.
  if (!find_track(clip->name)) tracks_.push_back({.name = clip->name, .weight = 0.0f});
  resume_ticking();
  // Rates that bring every weight to its target at the same moment.
  for (Track& track : tracks_) {
    track.target_weight = track.name == clip->name ? 1.0f : 0.0f;
    // Over 0.3 seconds, a track going from 0.4 to 0 gets a rate of 1.33 and one going from 0 to 1
    // a rate of 3.33.
    track.fade_rate = std::abs(track.target_weight - track.weight) / fade_length;
  }
  main_ = clip->name;
  return true;
}

void ClipPlayer::stop() {
  tracks_.clear();
  queue_.clear();
  main_.clear();
}

bool ClipPlayer::set_speed(std::string_view name, float speed) {
  AnimationClip* clip = find_clip(name);
  if (!clip) return false;
  // NaN fails the comparison and becomes 0 too. At speed 0 a clip holds its position but still
  // counts as playing.
  clip->speed = speed > 0.0f ? speed : 0.0f;
  return true;
}

bool ClipPlayer::set_wrap(std::string_view name, WrapMode wrap) {
  AnimationClip* clip = find_clip(name);
  if (!clip) return false;
  clip->wrap = wrap;
  return true;
}

float ClipPlayer::clip_time(std::string_view name) const {
  const Track* track = find_track(name);
  if (!track) return 0.0f;
  const AnimationClip* clip = find_clip(name);
  return clip && clip->length > 0.0f ? track->time / clip->length : 0.0f;
}

float ClipPlayer::clip_weight(std::string_view name) const {
  const Track* track = find_track(name);
  return track ? track->weight : 0.0f;
}

void ClipPlayer::on_created() {
  report_duplicate_names();
}

void ClipPlayer::on_activated() {
  if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

bool ClipPlayer::advance(Track& track, float dt) const {
  const AnimationClip* clip = find_clip(track.name);
  // A clip taken out of the list while it plays ends at the next tick.
  if (!clip) return false;
  track.time += dt * clip->speed;
  if (track.time >= clip->length) {
    if (clip->wrap == WrapMode::Once) return false;
    // Keeps the overshoot so the loop runs smoothly: at length 0.8, a time of 0.85 becomes 0.05.
    // The length is tested again because edit_clips can set one that the codec would reject.
    track.time = clip->length > 0.0f ? std::fmod(track.time, clip->length) : 0.0f;
  }
  track.weight = move_toward(track.weight, track.target_weight, track.fade_rate * dt);
  // The target is tested as well, so a clip just starting its fade-in at weight 0 isn't taken for
  // one that has faded out.
  return track.target_weight > 0.0f || track.weight > 0.0f;
}

void ClipPlayer::on_tick() {
  const float dt = static_cast<float>(runtime().delta_time());
  bool any_ended = false;
  for (Track& track : tracks_) {
    // Only marked here; erasing inside the loop would upset the iteration over `tracks_`.
    track.ended = !advance(track, dt);
    any_ended = any_ended || track.ended;
  }
  if (any_ended) drop_ended_tracks();
  // Comes after the drop, which may have started a queued clip that still needs ticks.
  if (!is_playing()) stop_ticking();
}

void ClipPlayer::drop_ended_tracks() {
  std::erase_if(tracks_, [](const Track& track) { return track.ended; });
  // Must precede start_queued, which sets `main_` to the clip it starts.
  if (!find_track(main_)) main_.clear();
  start_queued();
}

void ClipPlayer::on_deactivated() {
  // Drops the clip positions as well, so an automatic clip starts from its beginning at the next
  // activation.
  stop();
}

const AnimationClip* ClipPlayer::find_clip(std::string_view name) const {
  auto found = std::find_if(clips_.begin(), clips_.end(),
                            [&](const AnimationClip& c) { return c.name == name; });
  return found == clips_.end() ? nullptr : &*found;
}

AnimationClip* ClipPlayer::find_clip(std::string_view name) {
  return const_cast<AnimationClip*>(std::as_const(*this).find_clip(name));
}

const ClipPlayer::Track* ClipPlayer::find_track(std::string_view name) const {
  auto found =
      std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.name == name; });
  return found == tracks_.end() ? nullptr : &*found;
}

ClipPlayer::Track* ClipPlayer::find_track(std::string_view name) {
  return const_cast<Track*>(std::as_const(*this).find_track(name));
}

const AnimationClip* ClipPlayer::playable(std::string_view name, std::string_view action) {
  auto refuse = [&](const std::string& why) {
    runtime().log().write("ClipPlayer on \"" + object().name() + "\" " + why);
    return nullptr;
  };
  if (!is_active_and_enabled()) {
    return refuse("can't " + std::string(action) + " \"" + std::string(name) + "\" while disabled");
  }
  const AnimationClip* clip = find_clip(name);
  return clip ? clip : refuse("has no clip named \"" + std::string(name) + "\"");
}

// A clip already playing goes on from where it is.
void ClipPlayer::play_alone(const AnimationClip& clip) {
  Track* playing = find_track(clip.name);
  // Moved out before assign replaces the vector's contents, since `playing` points into them.
  Track kept = playing ? std::move(*playing) : Track{.name = clip.name};
  kept.weight = kept.target_weight = 1.0f;
  kept.fade_rate = 0.0f;
  tracks_.assign(1, std::move(kept));
  main_ = clip.name;
  // on_tick stops ticking when nothing plays, so every start has to wake it.
  resume_ticking();
}

void ClipPlayer::start_queued() {
  // Names no longer in the clip list are skipped until one starts or the queue runs out.
  while (!is_playing() && !queue_.empty()) {
    const AnimationClip* clip = find_clip(queue_.front());
    queue_.pop_front();
    if (clip) play_alone(*clip);
  }
}

void ClipPlayer::report_duplicate_names() const {
  for (auto clip = clips_.begin(); clip != clips_.end(); ++clip) {
    // Looks only at earlier entries, so the first of a name goes unreported, matching find_clip,
    // which returns the first match.
    const bool listed_before = std::any_of(
        clips_.begin(), clip, [&](const AnimationClip& c) { return c.name == clip->name; });
    if (!listed_before) continue;
    runtime().log().write("ClipPlayer on \"" + object().name() + "\" lists the clip \"" +
                          clip->name + "\" twice; the first one plays");
  }
}

}  // namespace trackpaws
