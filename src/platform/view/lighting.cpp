/*
 * Reads gradient skies from resource data and copies a scene's sky and ambient strength into the
 * shared RenderSettings. Each SceneLighting overwrites both settings, so the last one activated
 * wins.
 */
#include "platform/view/lighting.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/ui/number_text.h"
#include "platform/ui/resource_description.h"

namespace trackpaws {

std::unique_ptr<Resource> read_sky_material(std::string name, const Json& data) {
  auto sky = std::make_unique<SkyMaterial>(name);
  const ResourceDescription description("sky", data, {"top", "horizon", "bottom", "exposure"});
  description.read("top", sky->top);
  description.read("horizon", sky->horizon);
  description.read("bottom", sky->bottom);
  description.read("exposure", sky->exposure);
  if (!(sky->exposure >= 0.0f && std::isfinite(sky->exposure))) {
    // The default exposure of 1 passes the test, so a failure means the key was present and
    // data.at can find it.
    description.fail("exposure",
                     "expected a number of 0 or above, got " + data.at("exposure").dump());
  }
  return sky;
}

void SceneLighting::on_activated() {
  RenderSettings& settings = runtime().state<RenderSettings>();
  settings.skybox = skybox;
  settings.ambientIntensity = ambientIntensity;
  // Only the shared setting falls back to 0; the component's field keeps the bad number, so each
  // activation logs it again.
  if (!(ambientIntensity >= 0.0f && std::isfinite(ambientIntensity))) {
    runtime().log().write("SceneLighting on \"" + object().path() + "\": ambientIntensity " +
                          number_text(ambientIntensity) +
                          " is not a number of 0 or above; using 0");
    settings.ambientIntensity = 0.0f;
  }
}

glm::vec3 Light::direction() const {
  return object().forward();
}

}  // namespace trackpaws
