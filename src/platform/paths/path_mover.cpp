/*
 * Carries an object along a spline by adding speed times frame time to a travelled distance and
 * sampling the spline there. Starting creates the movement record, which ticks advance, pausing
 * and speed changes edit, and killing drops. Extensions are made in the order of the runtime's
 * registry, so one index fits both lists, and they run before the movement advances. The mover
 * leaves the tick list when neither a playing movement nor an extension has work, and starting,
 * resuming or gaining an extension puts it back.
 */
#include "platform/paths/path_mover.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
std::string number(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}
}  // namespace

// A looping distance keeps growing over the laps and is wrapped only here: 250 travelled on a path
// of 100 gives 50.
double PathMovement::distance_on_path() const {
  if (!looping || path_length <= 0.0f) return distance;
  return std::fmod(distance, static_cast<double>(path_length));
}

float PathMovement::progress() const {
  if (path_length <= 0.0f) return 0.0f;
  return static_cast<float>(distance_on_path() / path_length);
}

PathMoverExtension::~PathMoverExtension() = default;

void PathMoverExtensions::add(std::type_index type,
                              std::function<std::unique_ptr<PathMoverExtension>()> make) {
  // index_of returns the first match, so a second entry of the same type could never be reached.
  for (const Entry& e : entries_) {
    if (e.type == type)
      throw std::logic_error(std::string("PathMover extension ") + type.name() + " is added twice");
  }
  entries_.push_back({type, std::move(make)});
}

std::unique_ptr<PathMoverExtension> PathMoverExtensions::make(std::size_t index) const {
  return entries_.at(index).make();
}

std::size_t PathMoverExtensions::index_of(std::type_index type) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].type == type) return i;
  }
  throw std::logic_error(std::string("PathMover extension ") + type.name() +
                         " is not added to the runtime's PathMoverExtensions");
}

// NaN and infinity are refused as well as negative speeds; 0 is accepted.
bool PathMover::accepts_speed(float value, float instead) {
  if (std::isfinite(value) && value >= 0.0f) return true;
  refuse_speed(value, instead);
  return false;
}

void PathMover::start() {
  const PathSpline* spline = spline_to_start();
  if (!spline) return;
  const float start_speed = accepts_speed(speed, 0.0f) ? speed : 0.0f;
  // A fresh record also clears the distance, pause and completion of an earlier movement. The
  // returns above leave that earlier movement untouched when the path can't be followed.
  movement_ = PathMovement{};
  movement_->speed = start_speed;
  movement_->reference_speed = start_speed;
  movement_->looping = loopMode == LoopMode::Loop;
  movement_->path_length = spline->length();
  // Placing reads the loop flag and path length from the movement, so both must be set first.
  place(*spline);
  follow_work();
}

void PathMover::pause() {
  if (movement_) movement_->paused = true;
  follow_work();
}

void PathMover::resume() {
  if (movement_) movement_->paused = false;
  follow_work();
}

void PathMover::change_speed(float new_speed) {
  // Before a start only the `speed` field changes, and start() picks it up later.
  if (!accepts_speed(new_speed, movement_ ? movement_->speed : speed)) return;
  speed = new_speed;
  if (movement_) movement_->speed = new_speed;
}

void PathMover::kill() {
  movement_.reset();
  follow_work();
}

void PathMover::on_start() {
  make_missing_extensions();
  bool may_start = true;
  // The call stands left of the &&, so every extension gets its on_start even after one has
  // answered false.
  for (const auto& e : extensions_)
    may_start = e->on_start(*this) && may_start;
  if (startOnAwake && may_start) start();
}

void PathMover::on_tick() {
  if (extensions_ticking_ > 0) tick_extensions();
  // Asked after the extensions ran, so one that pauses or kills the movement takes effect in this
  // same frame.
  if (is_playing()) {
    const Runtime& rt = runtime();
    advance(rt.delta_time(), rt.frame_count());
  } else if (extensions_ticking_ == 0) {
    // A movement that completes in advance() is taken off the list here, on the following tick.
    stop_ticking();
  }
}

// A paused, finished or unstarted mover whose extensions rest would do nothing in a frame: it
// leaves the tick list until a start, a resume or a new extension gives it work again.
void PathMover::follow_work() {
  if (extensions_ticking_ > 0 || is_playing()) {
    resume_ticking();
  } else {
    stop_ticking();
  }
}

void PathMover::tick_extensions() {
  for (const auto& e : extensions_) {
    if (e->resting_ || e->on_tick(*this)) continue;
    // Marked once and skipped from then on, so the count drops once per extension.
    e->resting_ = true;
    --extensions_ticking_;
  }
}

PathMoverExtension& PathMover::extension(std::type_index type) {
  // Fills the list up to the registry's size first, so the index is in range even before on_start.
  make_missing_extensions();
  return *extensions_[runtime().state<PathMoverExtensions>().index_of(type)];
}

void PathMover::make_missing_extensions() {
  const PathMoverExtensions& added = runtime().state<PathMoverExtensions>();
  while (extensions_.size() < added.size()) {
    // The current size is the next registry index to make, which keeps both lists in step.
    extensions_.push_back(added.make(extensions_.size()));
    ++extensions_ticking_;
    resume_ticking();
  }
}

const PathSpline* PathMover::spline_to_start() {
  if (!path) {
    runtime().log().write(describe() + " can't start: it has no path");
    return nullptr;
  }
  const PathSpline& spline = path->spline();
  if (spline.empty()) {
    runtime().log().write(describe() + " can't start: its path \"" + path->object().path() +
                          "\" has fewer than 2 distinct points");
    return nullptr;
  }
  return &spline;
}

void PathMover::refuse_speed(float value, float instead) {
  runtime().log().write(describe() + ": speed " + number(value) +
                        " refused (speeds are 0 or more world units per second); it goes at " +
                        number(instead));
}

void PathMover::advance(double seconds, std::uint64_t frame_count) {
  if (!path) return;
  const double step = movement_->speed * seconds;
  // At speed 0 or with scaled time stopped, the object is not placed again, even if the path has
  // moved.
  if (step <= 0.0) return;
  const PathSpline& spline = path->spline(frame_count);
  if (spline.empty()) return;
  PathMovement& m = *movement_;
  m.path_length = spline.length();
  m.distance += step;
  // On a path of 100, a step of 3 from 99 gives 102: without looping it is cut to 100 and
  // completes, with looping 102 stays and is placed at 2.
  if (!m.looping && m.distance >= m.path_length) {
    m.distance = m.path_length;
    m.complete = true;
  }
  place(spline);
}

void PathMover::place(const PathSpline& spline) {
  // Wrapped as a double and narrowed afterwards, so many laps don't cost precision in the
  // position.
  const double on_path = movement_->distance_on_path();
  const PathPoint at = spline.at(static_cast<float>(on_path), sample_hint_);
  if (faceAlongPath) {
    object().set_pose(at.position, facing_(at.direction));
  } else {
    object().set_position(at.position);
  }
}

std::string PathMover::describe() const {
  return "PathMover on \"" + object().path() + "\"";
}

}  // namespace trackpaws
