#include "platform/paths/flight_path.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/core/scene_object.h"
#include "platform/media/clip_player.h"
#include "platform/paths/facing.h"

namespace trackpaws {

void FlightPath::on_tick() {
  const ClipPlayer* clips = clip_player();
  if (!clips || !clips->is_playing(clip) || positions.size() < 2) return;
  if (built_from_ != positions) {  // scenes and tests may change the keys
    curve_ = PathSpline(positions, false);
    built_from_ = positions;
  }
  const float progress = std::clamp(clips->clip_time(clip), 0.0f, 1.0f);
  object().set_local_position(curve_.at(progress * curve_.length(), sample_hint_).position);
  const glm::vec3 look = target_at(progress) - object().position();
  if (glm::dot(look, look) > 1e-12f) object().set_rotation(rotation_facing(look));
}

const ClipPlayer* FlightPath::clip_player() {
  // An object's components go only with the object, so once found its first ClipPlayer stays
  // the first; until then, only a component added since the last look can be one.
  const std::size_t count = object().components().size();
  if (!clip_player_ && count != components_looked_at_) {
    clip_player_ = get_component<ClipPlayer>();
    components_looked_at_ = count;
  }
  return clip_player_;
}

glm::vec3 FlightPath::target_at(float progress) const {
  if (targets.empty()) return object().position() + object().forward();
  if (targets.size() == 1) return targets.front();
  const float at = progress * static_cast<float>(targets.size() - 1);
  const auto first = std::min(static_cast<std::size_t>(at), targets.size() - 2);
  return glm::mix(targets[first], targets[first + 1], at - static_cast<float>(first));
}

}  // namespace trackpaws
