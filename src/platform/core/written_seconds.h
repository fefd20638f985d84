#pragma once

// A duration as a scene or the code wrote it: a float field of 0.1 widens to 0.10000000149, which
// five frames of 1/50 s never reach. A wait or a call by name counts as reached within the
// rounding of the type its duration was written in, so a float duration of k frames lasts k.

#include <concepts>
#include <limits>
#include <type_traits>

namespace trackpaws {

struct WrittenSeconds {
  double value = 0.0;
  double rounding = 0.0;  // how far short of `value` the clock may stop and still count it reached
};

template <class Seconds>
requires std::is_arithmetic_v<Seconds> WrittenSeconds as_written(Seconds seconds) {
  const double wide = static_cast<double>(seconds);
  if constexpr (std::floating_point<Seconds>) {
    return {wide, (wide < 0 ? -wide : wide) * std::numeric_limits<Seconds>::epsilon()};
  } else {
    return {wide};
  }
}

}  // namespace trackpaws
