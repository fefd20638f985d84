#pragma once

// Integer sums held at the int range.

#include <limits>

namespace trackpaws {

// a + b, held at the int range instead of overflowing: stored values may be anything.
constexpr int saturating_add(int a, int b) {
  if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
  if (b < 0 && a < std::numeric_limits<int>::min() - b) return std::numeric_limits<int>::min();
  return a + b;
}

}  // namespace trackpaws
