/*
 * Works out where each flake of a shower is from the time it is given, keeping nothing between
 * calls. Hashed numbers per flake set its start, speed, sway, spin and place, and creation repairs
 * the settings the calculation and drawing rely on.
 */
#include "platform/looks/particle_burst.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {
// A repeatable number from 0 to 1 for flake `i`'s `salt`-th property.
float scatter(int i, int salt) {
  // Subtracting the floor keeps the fraction positive for negative products too: -2.3 - (-3) =
  // 0.7.
  const float x = std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(salt) * 78.233f);
  return x * 43758.5453f - std::floor(x * 43758.5453f);
}
}  // namespace

std::vector<ParticleBurst::Flake> ParticleBurst::flakes(double time) const {
  std::vector<Flake> out;
  const glm::vec3 centre = object().position();
  // The list is public and may be emptied after creation; the test keeps the modulo below from
  // dividing by 0.
  for (int i = 0; i < count && !colors.empty(); ++i) {
    // A flat area would otherwise make fmod divide by 0 and give NaN.
    const float height = std::max(area.y, 0.01f);
    // With height 4, fall speed 1, time 10 and scatters of 0.5 (speed) and 0.25 (start), this is
    // fmod(10 + 1, 4) = 3, which puts the flake at y = 2 - 3 = -1.
    const float fallen =
        std::fmod(static_cast<float>(time) * fallSpeed * (0.7f + 0.6f * scatter(i, 3)) +
                      scatter(i, 1) * height,
                  height);
    // Each flake drifts sideways on a slow sway as it falls.
    const float sway = 0.3f * std::sin(static_cast<float>(time) * 2.0f + 6.28f * scatter(i, 4));
    const glm::vec3 at{(scatter(i, 0) - 0.5f) * area.x + sway, height / 2 - fallen,
                       (scatter(i, 2) - 0.5f) * area.z};
    out.push_back({centre + at, static_cast<float>(time) * (3.0f + 4.0f * scatter(i, 5)),
                   colors[static_cast<std::size_t>(i) % colors.size()]});
  }
  return out;
}

void ParticleBurst::on_created() {
  const std::string where = "ParticleBurst on \"" + object().path() + "\": ";
  if (count < 0) {
    runtime().log().write(where + "count " + std::to_string(count) + " is below 0; using 0");
    count = 0;
  }
  if (!(flakeSize > 0.0f) || !std::isfinite(flakeSize)) {
    runtime().log().write(where + "flakeSize " + number_text(flakeSize) +
                          " is not a number above 0; using 0.15");
    flakeSize = 0.15f;
  }
  if (colors.empty()) {
    runtime().log().write(where + "no colors; the flakes are white");
    colors.push_back({1.0f, 1.0f, 1.0f, 1.0f});
  }
}

}  // namespace trackpaws
