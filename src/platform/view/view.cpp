/*
 * Ties the view components to the names scene data uses for them, binding each listed field to its
 * member by pointer.
 */
#include "platform/view/view.h"

#include "platform/core/runtime.h"
#include "platform/view/portrait_place.h"

namespace trackpaws {

void install_view(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("widenPerSpeed", &Camera::widenPerSpeed)
      .field("widenMost", &Camera::widenMost);
  registry.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity);
  registry.add<SceneLighting>("SceneLighting")
      .field("skybox", &SceneLighting::skybox)
      .field("ambientIntensity", &SceneLighting::ambientIntensity);
  // Only the portrait position is registered, since the component takes the landscape one from its
  // object at start.
  registry.add<PortraitPlace>("PortraitPlace")
      .field("portraitPosition", &PortraitPlace::portraitPosition);
  registry.add_resource_kind("sky", read_sky_material);
}

}  // namespace trackpaws
