#include "platform/paths/facing.h"

#include <cmath>

namespace trackpaws {

glm::quat rotation_facing(const glm::vec3& d) {
  const float level = std::sqrt(d.x * d.x + d.z * d.z);
  // On level ground the length is the level length itself: in binary floating point the root of
  // a square is the number, to the bit, while the square neither overflows nor loses precision.
  const bool level_ground = d.y == 0.0f && level >= 0x1p-60f && level <= 0x1p60f;
  const float length = level_ground ? level : std::sqrt(level * level + d.y * d.y);
  // Yaw about Y to the level direction, then pitch about X to `d`, each the half-angle
  // quaternion of its turn, normalised once. Past a quarter turn the yaw is built from the half
  // turn about Y, so nothing cancels near straight back.
  glm::quat yaw(1.0f, 0.0f, 0.0f, 0.0f);  // none for straight up or down
  if (level > 1e-6f * length) {
    yaw = d.z >= 0.0f ? glm::quat(level + d.z, 0.0f, d.x, 0.0f)
                      : glm::quat(d.x, 0.0f, level - d.z, 0.0f);
  }
  const glm::quat pitch(length + level, -d.y, 0.0f, 0.0f);
  return glm::normalize(yaw * pitch);
}

}  // namespace trackpaws
