#pragma once

// The synthesisers' repeatable noise.

#include <cstdint>

namespace trackpaws {

// A repeatable noise source for the synthesisers, so every run sounds the same.
class SynthNoise {
 public:
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_ = 2463534242u;
};

}  // namespace trackpaws
