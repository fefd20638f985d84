#pragma once

// RenderError: why the front end cannot draw.

#include <stdexcept>

namespace trackpaws {

// The front end can't draw: no GL context of the version it needs, a shader that doesn't build,
// a font that doesn't read. The message says which.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace trackpaws
