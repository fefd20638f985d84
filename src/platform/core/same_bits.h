#pragma once

#include <cstring>
#include <type_traits>

namespace trackpaws {

// Whether two values hold the same bytes. A cache made from one holds for the other, NaNs
// included, and the test is a few word compares instead of a branch per float.
template <class T>
bool same_bits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace trackpaws
