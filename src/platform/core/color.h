#pragma once

// Color: an RGBA colour.

namespace trackpaws {

// An RGBA colour, each channel from 0 to 1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

}  // namespace trackpaws
