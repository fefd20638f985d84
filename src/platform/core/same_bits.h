#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace trackpaws {

// Whether two values hold the same bytes. A cache made from one holds for the other, NaNs
// included. Values made of whole words are compared word by word in line, without a branch per
// float and without a call: caches ask this on every look, for a few words at a time.
template <class T>
[[gnu::always_inline]] inline bool same_bits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) % sizeof(std::uint32_t) == 0) {
    using Words = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
    const Words x = std::bit_cast<Words>(a);
    const Words y = std::bit_cast<Words>(b);
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      differ |= x[i] ^ y[i];
    return differ == 0;
  } else {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

}  // namespace trackpaws
