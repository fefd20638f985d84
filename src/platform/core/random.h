#pragma once

// Random: the runtime's seeded random source.

#include <cstdint>
#include <random>

namespace trackpaws {

// The runtime's random source. Seeded, and mapped to ranges by our own arithmetic rather than
// the standard distributions, so a seed gives the same game on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

  void seed(std::uint64_t seed) { engine_.seed(seed); }
  // A float in [0, 1).
  float value() { return static_cast<float>(engine_() >> 40) / static_cast<float>(1ull << 24); }
  // An integer in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive);
  // A float in [min, max].
  float range(float min, float max) { return min + (max - min) * value(); }

 private:
  std::mt19937_64 engine_;
};

inline int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(engine_() % span));
}

}  // namespace trackpaws
