#pragma once

// What the balance table says of a race beyond its result: how often the lead changed hands and
// how far apart the field was when the race was decided.

#include <cstdint>
#include <vector>

namespace trackpaws {

class gameManager;
class PathMover;

// Watches the runners of one race frame by frame, each by the laps it has run on its own lane,
// so that lanes of different lengths compare fairly.
class FieldWatch {
 public:
  // After every frame of the race, decided or not.
  void after_frame(const gameManager& race);

  // Times the lead passed from one runner to another once the field had left the box.
  int lead_changes() const { return lead_changes_; }
  // Laps between the first and the last runner of the field, the player included, as last seen.
  double spread() const { return spread_; }
  // The runners of the race, the player included.
  int field_size() const { return static_cast<int>(runners_.size()); }
  // The player's place by the laps each runner has run, 1 ahead of everyone, as last seen.
  int place() const { return place_; }
  // Seconds of race clock at which the last opponent crosses the line at the pace it has kept,
  // as last seen; 0 before the race runs.
  double field_home() const { return field_home_; }
  // Every runner's place in the world and laps run, frame by frame from the start, folded into
  // one number: two builds that compute the race alike agree on it to the last bit.
  std::uint64_t digest() const { return digest_; }
  long digest_frames() const { return digest_frames_; }

 private:
  std::vector<const PathMover*> runners_;  // found on the race's first running frame
  const PathMover* leader_ = nullptr;
  int lead_changes_ = 0;
  double spread_ = 0.0;
  double field_home_ = 0.0;
  int place_ = 1;
  std::uint64_t digest_ = 14695981039346656037ull;  // FNV-1a's offset basis
  long digest_frames_ = 0;
};

}  // namespace trackpaws
