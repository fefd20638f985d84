#pragma once

// Comparing values by their bits.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace trackpaws {

// The bits in which two values of whole words differ, folded into one word: 0 when they hold
// the same bytes. Read eight bytes at a time, so several of these ORed together make a short run
// of loads and one branch.
template <class T>
[[gnu::always_inline]] inline std::uint64_t differing_bits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0);
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::uint64_t differ = 0;
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= sizeof(T); at += sizeof(std::uint64_t)) {
    std::uint64_t p, q;
    std::memcpy(&p, x + at, sizeof p);
    std::memcpy(&q, y + at, sizeof q);
    differ |= p ^ q;
  }
  if (at < sizeof(T)) {
    std::uint32_t p, q;
    std::memcpy(&p, x + at, sizeof p);
    std::memcpy(&q, y + at, sizeof q);
    differ |= p ^ q;
  }
  return differ;
}

// Whether two values hold the same bytes. A cache made from one holds for the other, NaNs
// included. Values made of whole words are compared word by word in line, without a branch per
// float and without a call: caches ask this on every look, for a few words at a time.
template <class T>
[[gnu::always_inline]] inline bool same_bits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) % sizeof(std::uint32_t) == 0) {
    return differing_bits(a, b) == 0;
  } else {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

}  // namespace trackpaws
