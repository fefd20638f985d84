// Draws the web page's home-screen icons: a paw print on the paddock's green, the track's sand
// round its edge, written as icons/icon-192.png and icons/icon-512.png in the folder given.
//   trackpaws-web-icons web/site/icons

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/render_error.h"
#include "platform/render/screenshot.h"

namespace {
using namespace trackpaws;

struct Ellipse {
  glm::vec2 centre;  // in shares of the icon's width, from the bottom-left corner
  glm::vec2 radii;
};

// The paw: the big pad and four toes round it.
constexpr std::array<Ellipse, 5> kPaw{{{{0.50f, 0.36f}, {0.20f, 0.16f}},
                                       {{0.27f, 0.58f}, {0.075f, 0.095f}},
                                       {{0.41f, 0.70f}, {0.075f, 0.10f}},
                                       {{0.59f, 0.70f}, {0.075f, 0.10f}},
                                       {{0.73f, 0.58f}, {0.075f, 0.095f}}}};
constexpr glm::vec3 kGrass{0x2f, 0x6b, 0x3a};
constexpr glm::vec3 kSand{0xd9, 0xa8, 0x62};
constexpr glm::vec3 kPawColour{0xff, 0xd3, 0x4d};
constexpr float kRim = 0.06f;  // the sand's width, a share of the width

// How far inside the shape a point is, in shares of the width: positive inside.
float inside_paw(glm::vec2 at) {
  float best = -1.0f;
  for (const Ellipse& pad : kPaw) {
    const float reach = glm::length((at - pad.centre) / pad.radii);
    best = std::max(best, (1.0f - reach) * std::min(pad.radii.x, pad.radii.y));
  }
  return best;
}

Picture icon(int size) {
  Picture picture{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size) * 4)};
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 at{(static_cast<float>(x) + 0.5f) * pixel,
                         (static_cast<float>(y) + 0.5f) * pixel};
      const float edge = std::min({at.x, at.y, 1.0f - at.x, 1.0f - at.y});
      glm::vec3 colour = edge < kRim ? kSand : kGrass;
      // Smooth edges: a pixel's share of the paw.
      const float paw = std::clamp(inside_paw(at) / pixel + 0.5f, 0.0f, 1.0f);
      colour = colour * (1.0f - paw) + kPawColour * paw;
      const auto at_byte = static_cast<std::size_t>((y * size + x) * 4);
      for (int c = 0; c < 3; ++c)
        picture.rgba[at_byte + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(colour[c]));
      picture.rgba[at_byte + 3] = 255;
    }
  }
  return picture;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: trackpaws-web-icons FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    for (const int size : {192, 512})
      write_png(folder / ("icon-" + std::to_string(size) + ".png"), icon(size));
  } catch (const RenderError& e) {
    std::cerr << "trackpaws-web-icons: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
