#pragma once

// Screenshots: the framebuffer read back and written as PNG.

#include <filesystem>

#include <glm/vec2.hpp>

#include "platform/render/sprite_art.h"

namespace trackpaws {

// The bound framebuffer's colours, `size` pixels, rows from the bottom.
Picture read_pixels(glm::ivec2 size);

// Writes the picture as a PNG file; throws RenderError naming the file when it can't.
void write_png(const std::filesystem::path& file, const Picture& picture);

}  // namespace trackpaws
