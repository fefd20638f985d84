#pragma once

// The sky resource, render settings, scene lighting and lights.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/resource.h"

namespace trackpaws {

// A gradient sky, declared in scene files as
// { "kind": "sky", "name": "Day", "top": "#4a8cd8", "horizon": "#d0dce6", "bottom": "#59544c",
//   "exposure": 1 }. Every value is optional.
class SkyMaterial : public Resource {
 public:
  explicit SkyMaterial(std::string name) : Resource("sky", std::move(name)) {}

  Color top{0.29f, 0.55f, 0.85f, 1.0f};
  Color horizon{0.82f, 0.86f, 0.9f, 1.0f};
  Color bottom{0.35f, 0.33f, 0.3f, 1.0f};
  float exposure = 1.0f;  // brightness multiplier, 0 or above
};

// The "sky" resource reader; throws FieldError naming the key and what was wrong.
std::unique_ptr<Resource> read_sky_material(std::string name, const Json& data);

// How the runtime's world is lit, reached through `runtime.state<RenderSettings>()`. Game code
// may set it directly; SceneLighting sets it from scene files.
struct RenderSettings {
  SkyMaterial* skybox = nullptr;  // none: the front end clears to its background colour
  float ambientIntensity = 1.0f;
};

// Puts its scene's sky and ambient light into RenderSettings each time it is activated. A scene
// without one keeps what the scene before it set.
class SceneLighting : public Component {
 public:
  SkyMaterial* skybox = nullptr;
  float ambientIntensity = 1.0f;

 protected:
  void on_activated() override;
};

// A directional light shining along its object's forward.
class Light : public Component {
 public:
  Color color;
  float intensity = 1.0f;

  glm::vec3 direction() const;
};

}  // namespace trackpaws
