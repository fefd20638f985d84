/*
 * Projects a point just above each enabled animal with a visible marker colour to the screen, and
 * returns a coloured rectangle for its pin, held within the picture.
 */
#include "platform/render/world_markers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/looks/animal_model.h"
#include "platform/view/camera.h"

namespace trackpaws {

std::vector<WorldMarker> world_markers(Runtime& runtime, glm::vec2 screen) {
  std::vector<WorldMarker> markers;
  const Camera* camera = active_camera(runtime);
  if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return markers;
  const glm::mat4 to_clip = camera->projection_matrix(screen.x / screen.y) * camera->view_matrix();
  // 39.6 pixels on a screen 720 high, and never under 24.
  const float size = std::max(24.0f, 0.055f * screen.y);
  for (const AnimalModel* animal : runtime.scenes().find_components<AnimalModel>()) {
    if (!animal->is_active_and_enabled() || animal->markerColor.a <= 0.0f) continue;
    const glm::vec3 above = animal->object().position() + glm::vec3(0, animal->height() + 0.3f, 0);
    const glm::vec4 clip = to_clip * glm::vec4(above, 1.0f);
    if (clip.w <= camera->nearClip) continue;  // behind the camera
    // The pin's tip points at the animal; its body stands above the tip.
    glm::vec2 tip = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    // The clamp keeps the whole pin in view, not just its tip: at 1280 by 720, x stays within 19.8
    // to 1260.2 and y within 0 to 670.5.
    tip.x = std::clamp(tip.x, size / 2, screen.x - size / 2);
    tip.y = std::clamp(tip.y, 0.0f, screen.y - size * 1.25f);
    markers.push_back({{tip - glm::vec2(size / 2, 0), tip + glm::vec2(size / 2, size * 1.25f)},
                       animal->markerColor});
  }
  return markers;
}

}  // namespace trackpaws
