/*
 * Checks the settings of the track's scenery when it is created and computes what depends on them:
 * seat positions, the crowd's cheering and the dust puffs. Bad values are logged and replaced
 * once, in on_created, and the later calculations rely on that where they divide by a length or a
 * lifetime. Dust keeps no list of live puffs: each call rebuilds them from the game time and the
 * runners' present positions and speeds. The installer at the end registers the four component
 * types with their fields.
 */
#include "platform/looks/track_life.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/runtime.h"
#include "platform/looks/animal_model.h"
#include "platform/paths/path.h"
#include "platform/paths/path_mover.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {

// Replaces `value` by `fallback`, with a log line, unless it is a number above 0.
void keep_above_zero(Component& owner, const char* type, const char* name, float& value,
                     float fallback) {
  // NaN fails the comparison and infinity fails isfinite, so both are replaced as well.
  if (value > 0.0f && std::isfinite(value)) return;
  owner.runtime().log().write(std::string(type) + " on \"" + owner.object().path() + "\": " + name +
                              " " + number_text(value) + " is not a number above 0; using " +
                              number_text(fallback));
  value = fallback;
}

// Zero stays as it is: the loops over seats and puffs then run no times and give an empty list.
void keep_not_negative(Component& owner, const char* type, const char* name, int& value) {
  if (value >= 0) return;
  owner.runtime().log().write(std::string(type) + " on \"" + owner.object().path() + "\": " + name +
                              " " + std::to_string(value) + " is below 0; using 0");
  value = 0;
}

void keep_some_colour(Component& owner, const char* type, std::vector<Color>& colors) {
  if (!colors.empty()) return;
  owner.runtime().log().write(std::string(type) + " on \"" + owner.object().path() +
                              "\": no colors; using white");
  colors.push_back({1.0f, 1.0f, 1.0f, 1.0f});
}

// A repeatable number from 0 to 1 for puff `i`'s `salt`-th property.
float scatter(int i, int salt) {
  // The fraction left after scaling up a sine looks random yet depends on `i` and `salt` alone, so
  // a puff keeps its offsets from one call to the next without storing them.
  const float x = std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(salt) * 78.233f);
  return x * 43758.5453f - std::floor(x * 43758.5453f);
}

}  // namespace

void TrackMarkings::on_created() {
  // A fresh component supplies the fallbacks, so they follow the initial values in the header.
  const TrackMarkings defaults;
  keep_above_zero(*this, "TrackMarkings", "lineWidth", lineWidth, defaults.lineWidth);
  keep_above_zero(*this, "TrackMarkings", "dashLength", dashLength, defaults.dashLength);
  keep_above_zero(*this, "TrackMarkings", "gapLength", gapLength, defaults.gapLength);
  keep_above_zero(*this, "TrackMarkings", "bandWidth", bandWidth, defaults.bandWidth);
  keep_above_zero(*this, "TrackMarkings", "finishDepth", finishDepth, defaults.finishDepth);
}

std::vector<glm::vec3> Crowd::seat_places() const {
  std::vector<glm::vec3> places;
  for (int row = 0; row < rows; ++row) {
    const float shift = row % 2 ? rowShift : 0.0f;
    for (int seat = 0; seat < seats; ++seat) {
      // `rowShift` is a distance, while the bracket counts seats, so it is divided by the seat
      // spacing: 0.4 at a spacing of 1.2 moves rows 1, 3 and so on by a third of a seat.
      // on_created keeps a zero spacing from reaching this division.
      places.push_back(first + rowStep * static_cast<float>(row) +
                       seatStep * (static_cast<float>(seat) + shift / glm::length(seatStep)));
    }
  }
  return places;
}

float Crowd::cheer(const SceneObject* player) const {
  if (!cheerFocus || !player) return calm;
  const float away = glm::distance(player->position(), cheerFocus->position());
  // Falls evenly from 1 at the focus to 0 at `cheerReach` and beyond. With a reach of 15 and a
  // calm of 0.25, a player 5 away gives a nearness of 2/3 and a cheer of 0.25 + 0.75 * 2/3 = 0.75.
  const float nearness = std::clamp(1.0f - away / cheerReach, 0.0f, 1.0f);
  return calm + (1.0f - calm) * nearness;
}

void Crowd::on_created() {
  keep_not_negative(*this, "Crowd", "rows", rows);
  keep_not_negative(*this, "Crowd", "seats", seats);
  keep_above_zero(*this, "Crowd", "height", height, 0.9f);
  keep_above_zero(*this, "Crowd", "cheerReach", cheerReach, 15.0f);
  if (glm::length(seatStep) <= 0.0f) {
    runtime().log().write("Crowd on \"" + object().path() + "\": seatStep is 0; using 1.2 along x");
    seatStep = {1.2f, 0.0f, 0.0f};
  }
  keep_some_colour(*this, "Crowd", colors);
}

void WavingFlags::on_created() {
  const WavingFlags defaults;
  keep_above_zero(*this, "WavingFlags", "size x", size.x, defaults.size.x);
  keep_above_zero(*this, "WavingFlags", "size y", size.y, defaults.size.y);
  keep_some_colour(*this, "WavingFlags", colors);
}

std::vector<RunnerDust::Puff> RunnerDust::puffs_at(double time,
                                                   const std::vector<AnimalModel*>& animals) const {
  std::vector<Puff> out;
  int runner = 0;
  for (const AnimalModel* animal : animals) {
    const PathMover* mover = animal->get_component<PathMover>();
    if (!animal->is_active_and_enabled() || !mover || !mover->is_playing()) continue;
    const float speed = mover->speed;
    // Written as a negation so that a NaN speed is skipped too.
    if (!(speed >= fromSpeed)) continue;
    // Counts just the animals that pass the tests above, so each runner gets its own scatter keys
    // and its puffs don't copy another's.
    ++runner;
    // From a light haze at `fromSpeed` to its full colour at twice that.
    const float thickness = std::clamp(speed / fromSpeed - 1.0f, 0.25f, 1.0f);
    const SceneObject& body = animal->object();
    const glm::vec3 ahead = body.forward();
    // The cross product is shorter than 1 when the runner faces up or down a slope; normalizing
    // keeps the sideways spread the same there.
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), ahead));
    for (int i = 0; i < puffs; ++i) {
      // Each puff is born again every `life` seconds, at its own moment of the cycle; it stays
      // where it was kicked up while the runner goes on.
      const int key = runner * 131 + i;
      // The whole part counts rebirths and the fraction is how far through its life the puff is.
      // At time 2.1 with a life of 0.7 and a scatter of 0.25, the cycle is 3.25, so the age is
      // 0.175 seconds.
      const float cycle = static_cast<float>(time) / life + scatter(key, 0);
      const float age = (cycle - std::floor(cycle)) * life;
      const float share = age / life;
      // The runner has covered about `age * speed` since the puff was born, so stepping back that
      // far finds the birthplace again. At speed 5 and age 0.175 that is 0.3 + 0.875 = 1.175
      // behind the body.
      const glm::vec3 at = body.position() - ahead * (0.3f + age * speed) +
                           side * ((scatter(key, 1) - 0.5f) * 0.5f) +
                           glm::vec3(0.0f, 0.1f + 0.5f * share, 0.0f);
      // Halfway through its life, a puff of size 0.5 is drawn at 0.35. If its runner does 3 with a
      // `fromSpeed` of 2, thickness is 0.5 and an alpha of 0.55 becomes 0.55 * 0.5 * 0.5, about
      // 0.14.
      out.push_back({at, size * (0.4f + 0.6f * share), color.a * thickness * (1.0f - share)});
    }
  }
  return out;
}

void RunnerDust::on_created() {
  const RunnerDust defaults;
  // puffs_at divides by `life`, so zero must not get through.
  keep_above_zero(*this, "RunnerDust", "life", life, defaults.life);
  keep_above_zero(*this, "RunnerDust", "size", size, defaults.size);
  keep_not_negative(*this, "RunnerDust", "puffs", puffs);
}

void install_track_life(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<TrackMarkings>("TrackMarkings")
      .field("path", &TrackMarkings::path)
      .field("lines", &TrackMarkings::lines)
      .field("lineWidth", &TrackMarkings::lineWidth)
      .field("dashLength", &TrackMarkings::dashLength)
      .field("gapLength", &TrackMarkings::gapLength)
      .field("color", &TrackMarkings::color)
      .field("finishPoint", &TrackMarkings::finishPoint)
      .field("bandWidth", &TrackMarkings::bandWidth)
      .field("finishDepth", &TrackMarkings::finishDepth)
      .field("finishColor", &TrackMarkings::finishColor);
  registry.add<Crowd>("Crowd")
      .field("rows", &Crowd::rows)
      .field("seats", &Crowd::seats)
      .field("first", &Crowd::first)
      .field("seatStep", &Crowd::seatStep)
      .field("rowStep", &Crowd::rowStep)
      .field("rowShift", &Crowd::rowShift)
      .field("height", &Crowd::height)
      .field("colors", &Crowd::colors)
      .field("cheerFocus", &Crowd::cheerFocus)
      .field("cheerReach", &Crowd::cheerReach)
      .field("calm", &Crowd::calm);
  registry.add<WavingFlags>("WavingFlags")
      .field("poles", &WavingFlags::poles)
      .field("size", &WavingFlags::size)
      .field("colors", &WavingFlags::colors)
      .field("wind", &WavingFlags::wind);
  registry.add<RunnerDust>("RunnerDust")
      .field("fromSpeed", &RunnerDust::fromSpeed)
      .field("puffs", &RunnerDust::puffs)
      .field("life", &RunnerDust::life)
      .field("size", &RunnerDust::size)
      .field("color", &RunnerDust::color);
}

}  // namespace trackpaws
