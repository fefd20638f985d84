#pragma once

// What makes the race track look alive: its painted lines, the crowd in the stand, the flags and
// the dust the runners kick up. Data only; the window draws them (render/track_life).

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace trackpaws {

class AnimalModel;
class Path;
class SceneObject;

// Lines painted on the track along `path`: a dashed line `lineWidth` wide at each of `lines`
// (metres to the left of the path, negative to the right), and across the whole band
// (`bandWidth`) a chequered finish line `finishDepth` deep where the path passes nearest to
// `finishPoint`.
class TrackMarkings : public Component {
 public:
  Path* path = nullptr;
  std::vector<float> lines;
  float lineWidth = 0.08f;
  float dashLength = 1.5f;
  float gapLength = 1.5f;
  Color color{0.96f, 0.96f, 0.94f, 1.0f};
  glm::vec3 finishPoint{0.0f};
  float bandWidth = 11.0f;
  float finishDepth = 0.9f;
  Color finishColor{0.08f, 0.08f, 0.1f, 1.0f};

 protected:
  // Widths and lengths that are not above 0 are logged and replaced by the defaults.
  void on_created() override;
};

// Spectators seated in `rows` of `seats`, in the object's space: the first at `first`, each next
// seat `seatStep` on and each row `rowStep` up and back, odd rows shifted `rowShift` along the
// row. Each is `height` tall and dressed in `colors` by turn. They sway, and jump and wave their
// arms the more they cheer: `calm` at rest, up to 1 while the player's runner (the object tagged
// "Player") is within `cheerReach` metres of `cheerFocus` (the finish, say).
class Crowd : public Component {
 public:
  int rows = 3;
  int seats = 40;
  glm::vec3 first{0.0f};
  glm::vec3 seatStep{1.2f, 0.0f, 0.0f};
  glm::vec3 rowStep{0.0f, 1.8f, -2.0f};
  float rowShift = 0.4f;
  float height = 0.9f;
  std::vector<Color> colors{{0.9f, 0.2f, 0.25f, 1.0f}};
  SceneObject* cheerFocus = nullptr;
  float cheerReach = 15.0f;
  float calm = 0.25f;

  // Where each spectator sits, in the object's space, row by row.
  std::vector<glm::vec3> seat_places() const;
  // How hard the crowd cheers with the player's runner at `player` (none: calm), from `calm`
  // to 1.
  float cheer(const SceneObject* player) const;

 protected:
  // Counts below 0, a height not above 0 and an empty colour list are logged and replaced.
  void on_created() override;
};

// Flags of `size` (length out from the pole, height) flying from the poles whose tops are at
// `poles` in the object's space, each in its colour of `colors` by turn, out along the object's
// x axis, rippling in a wind of `wind` waves a second.
class WavingFlags : public Component {
 public:
  std::vector<glm::vec3> poles;
  glm::vec2 size{1.2f, 0.7f};
  std::vector<Color> colors{{0.9f, 0.2f, 0.25f, 1.0f}};
  float wind = 1.0f;

 protected:
  // A size not above 0 and an empty colour list are logged and replaced.
  void on_created() override;
};

// The dust the runners kick up: every AnimalModel a PathMover carries at `fromSpeed` metres a
// second or more leaves `puffs` puffs of `color` behind its feet, each rising, growing to `size`
// and fading over `life` seconds; the faster the runner, the thicker the dust.
class RunnerDust : public Component {
 public:
  float fromSpeed = 2.0f;
  int puffs = 10;
  float life = 0.7f;
  float size = 0.5f;
  Color color{0.78f, 0.68f, 0.52f, 0.55f};

  struct Puff {
    glm::vec3 position;
    float size;
    float alpha;  // the colour's alpha, faded with the puff's age
  };
  // Every puff in the air at game time `time` behind those of `animals` that run, in world
  // space.
  std::vector<Puff> puffs_at(double time, const std::vector<AnimalModel*>& animals) const;

 protected:
  // A life or size not above 0 and a count below 0 are logged and replaced.
  void on_created() override;
};

void install_track_life(Runtime& runtime);

}  // namespace trackpaws
